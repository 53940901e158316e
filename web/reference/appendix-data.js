import { isRecord } from '../lib/values.js';

/**
 * @typedef {{ title: string, paragraphs: string[], columns: string[], rows: string[][], notes: string[] }} Section
 * @typedef {{ id: string, title: string, sections: Section[] }} Category
 * @typedef {{ schema_version: 1, title: string, source_title: string, categories: Category[] }} Appendices
 */

/** @param {unknown} value */
const textOf = (value) => String(value ?? '');

/** @param {unknown} values */
const textsOf = (values) => (Array.isArray(values) ? values.map(textOf) : []);

/** @param {string} text */
const searchable = (text) => text.normalize('NFKC').toLowerCase().trim();

/**
 * @param {unknown} data
 * @returns {Appendices}
 */
export function normalizeData(data) {
  const usable = isRecord(data) && data.schema_version === 1 && Array.isArray(data.categories);
  if (!usable || data.categories.length === 0) throw new Error('附录内容格式无效');

  /** @type {Category[]} */
  const categories = data.categories.map(normalizeCategory);
  if (new Set(categories.map(({ id }) => id)).size < categories.length) throw new Error('附录分类格式无效');
  const title = textOf(data.title) || '常用附录';
  return { schema_version: 1, title, source_title: textOf(data.source_title), categories };
}

/** @param {unknown} category */
function normalizeCategory(category) {
  if (!isRecord(category) || !category.id || !category.title || !Array.isArray(category.sections))
    throw new Error('附录分类格式无效');
  const sections = category.sections.map(normalizeSection);
  return { id: textOf(category.id), title: textOf(category.title), sections };
}

/** @param {unknown} section */
function normalizeSection(section) {
  const rows = isRecord(section) && (section.rows ?? []);
  if (!isRecord(section) || !Array.isArray(rows) || !rows.every(Array.isArray))
    throw new Error('附录表格格式无效');
  return {
    title: textOf(section.title),
    paragraphs: textsOf(section.paragraphs),
    columns: textsOf(section.columns),
    rows: rows.map(textsOf),
    notes: textsOf(section.notes),
  };
}

/**
 * A heading that matches keeps everything under it; otherwise only the matching lines stay.
 * @param {Category} category
 * @param {string} query
 * @returns {Section[]}
 */
export function matchingSections(category, query) {
  const wanted = searchable(query);
  /** @param {string} text */
  const matches = (text) => searchable(text).includes(wanted);
  if (matches(category.title)) return category.sections;

  return category.sections.flatMap((section) => {
    if (matches(section.title) || section.columns.some(matches)) return section;
    const paragraphs = section.paragraphs.filter(matches);
    const rows = section.rows.filter((cells) => matches(cells.join(' ')));
    const notes = section.notes.filter(matches);
    return paragraphs.length + rows.length + notes.length ? { ...section, paragraphs, rows, notes } : [];
  });
}
