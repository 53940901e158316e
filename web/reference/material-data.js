import { isRecord, unique } from '../lib/values.js';

/**
 * @typedef {Record<string, any>} Row
 * @typedef {NonNullable<ReturnType<typeof normalizeEntry>>} MaterialEntry
 * @typedef {Record<'words' | 'phrases', Map<string, MaterialEntry>>} Materials
 */

const CHECKED = 'source_checked';
const ACCEPTED_STATUSES = [CHECKED, 'accepted_auto'];
const SOURCE_LABELS = { book: '词书例句', supplement: '补充例句' };

/** @param {unknown} value */
const textOf = (value) => String(value ?? '').trim();

/** @type {(values: unknown) => Row[]} */
const recordsOf = (values) => (Array.isArray(values) ? values.filter(isRecord) : []);

/** @param {unknown} values */
const textsOf = (values) => (Array.isArray(values) ? values.map(textOf).filter(Boolean) : []);

/** @param {unknown} value */
const pageNumberOf = (value) => (Number.isInteger(Number(value)) && Number(value) > 0 ? Number(value) : null);

/** @param {unknown} text */
export function keyOf(text) {
  return textOf(text).normalize('NFKC').trim().toLowerCase().replace(/\s+/g, ' ');
}

/**
 * @param {unknown} data
 * @param {string} bookCode the book that the file must be of
 * @returns {Materials}
 */
export function normalizeData(data, bookCode) {
  if (!isRecord(data) || data.schema_version !== 1 || !isRecord(data.words))
    throw new Error('词书资料格式无效');
  if (data.book_code !== bookCode) throw new Error('词书资料与当前词书不匹配');
  return { words: entriesByKey(data.words), phrases: entriesByKey(data.phrases) };
}

/** @param {unknown} entries */
function entriesByKey(entries) {
  const listed = Object.entries(isRecord(entries) ? entries : {});
  return new Map(listed.map(([text, entry]) => [keyOf(text), normalizeEntry(keyOf(text), entry)]));
}

/**
 * @param {string} key
 * @param {Row | null} entry
 */
function normalizeEntry(key, entry) {
  const examples = recordsOf(entry?.examples)
    .map((example, index) => normalizeExample(example, `${key}:example:${index + 1}`))
    .filter((example) => ACCEPTED_STATUSES.includes(example.review_status))
    .filter(({ english, chinese }) => english && chinese)
    .sort(
      (a, b) =>
        Number(b.source_kind === 'book') - Number(a.source_kind === 'book') ||
        Number(b.review_status === CHECKED) - Number(a.review_status === CHECKED) ||
        a.id.localeCompare(b.id, 'en', { numeric: true }),
    );
  const distinctions = recordsOf(entry?.distinctions)
    .filter(({ review_status: status }) => !status || ACCEPTED_STATUSES.includes(status))
    .map((distinction, index) => normalizeDistinction(distinction, `${key}:distinction:${index + 1}`))
    .filter(({ paragraphs }) => paragraphs.length > 0);
  return { examples, distinctions };
}

/**
 * @param {Row} example
 * @param {string} fallbackId
 */
function normalizeExample(example, fallbackId) {
  const isSupplement =
    example.source_kind === 'supplement' || example.source_label === SOURCE_LABELS.supplement;
  const kind = isSupplement ? 'supplement' : 'book';
  return {
    id: textOf(example.id) || fallbackId,
    english: textOf(example.english),
    chinese: textOf(example.chinese),
    source_kind: kind,
    source_label: textOf(example.source_label) || SOURCE_LABELS[kind],
    source_page: pageNumberOf(example.source_page),
    printed_page: pageNumberOf(example.printed_page),
    sense_key: textOf(example.sense_key),
    meaning_focus: textOf(example.meaning_focus),
    target_form: textOf(example.target_form),
    review_status: textOf(example.review_status),
  };
}

/**
 * @param {Row} distinction
 * @param {string} fallbackId
 */
function normalizeDistinction(distinction, fallbackId) {
  return {
    id: textOf(distinction.id) || fallbackId,
    title: textOf(distinction.title),
    paragraphs: textsOf(distinction.paragraphs),
    related_words: unique(textsOf(distinction.related_words)),
    source_page: pageNumberOf(distinction.source_page),
    printed_page: pageNumberOf(distinction.printed_page),
  };
}
