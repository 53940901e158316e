// Which example sentences an item shows.
import { html } from '../../lib/html.js';
import { senseKey, splitSenses } from '../../lib/meanings.js';
import { exampleSentenceMarkup, iconButton } from '../../ui/index.js';

/** @typedef {{ english: string, chinese: string, label: string, note?: string }} Example */
/** @typedef {Record<string, any>} Row */

const MAX_EXAMPLES = 2;
const EXAM_LADDER = ['primary', 'zhongkao', 'gaokao', 'cet4', 'cet6', 'kaoyan', 'ielts'];
/** A sentence that is too easy suits better than any that is too hard. */
const HARDER_EXAM_DISTANCE = 20;
const UNKNOWN_EXAM_DISTANCE = 100;
/** @type {Record<string, string>} */
const EXAM_LABELS = {
  zhongkao: '中考',
  gaokao: '高考',
  cet4: 'CET4',
  cet6: 'CET6',
  kaoyan: '考研',
  ielts: 'IELTS',
};

/** @param {unknown} exam a book's code or an exam's name */
export function examKey(exam) {
  const key = String(exam ?? '')
    .toLowerCase()
    .replace(/[^a-z0-9]/g, '')
    .replace('postgrad', 'kaoyan');
  return EXAM_LADDER.find((known) => key.includes(known)) ?? key;
}

/**
 * @param {StudyItem} item
 * @param {ItemFacts} facts
 * @returns {Example[]}
 */
export function examplesFor(item, facts) {
  const own = (item.completeEntry && item.examples) || [];
  if (own.length) return own.slice(0, MAX_EXAMPLES).map(entryExample);

  const written = facts.materials?.entry?.examples ?? [];
  if (facts.materials?.rare && written.length)
    return written.map((row) => ({ ...bookExample(row), label: `僻：${row.meaning_focus}` }));
  const choices = [
    written.filter((row) => row.source_kind === 'book').map(bookExample),
    libraryExamples(item, facts),
    written.map(bookExample),
    savedExamples(item),
  ];
  return (choices.find((examples) => examples.length) ?? []).slice(0, MAX_EXAMPLES);
}

/**
 * @param {StudyItem} item
 * @param {ItemFacts} facts
 * @returns {Example[]}
 */
function libraryExamples(item, { detail, materials, exam }) {
  if (materials?.rare) return [];
  const rows = (detail?.examples ?? []).filter(
    ({ sentence }) => sentence?.sentence_en && (sentence.sentence_zh || !item.completeEntry),
  );
  /** @param {Row} row */
  const examOf = (row) => examKey(row.sentence.source?.exam_scope);
  const bookMeaning = senseKey(item.meaning);
  /** @param {Row} row */
  const fitsBook = (row) =>
    splitSenses(row.meaning_focus ?? '').some((sense) => bookMeaning.includes(senseKey(sense)));

  const atLevel = rows.filter((row) => examOf(row) === exam);
  return (atLevel.length || materials?.eligible ? atLevel : rows)
    .sort(
      (a, b) =>
        examDistance(examOf(a), exam) - examDistance(examOf(b), exam) ||
        Number(fitsBook(b)) - Number(fitsBook(a)) ||
        a.example_rank - b.example_rank ||
        String(a.example_key).localeCompare(b.example_key),
    )
    .map(({ sentence, meaning_focus }) => {
      const source = sourceLabel(sentence.source, Boolean(materials?.eligible));
      return {
        english: sentence.sentence_en,
        chinese: sentence.sentence_zh,
        label: labelOf(source, meaning_focus),
      };
    });
}

/**
 * @param {string} exam
 * @param {string} wanted
 */
function examDistance(exam, wanted) {
  const [tier, wantedTier] = [EXAM_LADDER.indexOf(exam), EXAM_LADDER.indexOf(wanted)];
  if (tier < 0 || wantedTier < 0) return exam === wanted ? 0 : UNKNOWN_EXAM_DISTANCE;
  return tier <= wantedTier ? wantedTier - tier : HARDER_EXAM_DISTANCE + tier - wantedTier;
}

/**
 * @param {Row | undefined} source
 * @param {boolean} besideBookExamples then it must be clear that the sentence is not the book's
 */
function sourceLabel(source, besideBookExamples) {
  const exam = EXAM_LABELS[examKey(source?.exam_scope)];
  if (besideBookExamples) return `${exam}原创例句`;
  return (source?.display_name || (exam ? `${exam}风格例句` : '例句')).replace('原创', '');
}

/** @param {...unknown} parts */
export function labelOf(...parts) {
  return parts.filter(Boolean).join(' · ');
}

/** @param {Row} row of a book's own materials */
export function pageLabel({ source_page }) {
  return source_page ? `PDF第${source_page}页` : '';
}

/** @type {(row: Row) => Example} */
function bookExample(row) {
  return {
    english: row.english,
    chinese: row.chinese,
    label: labelOf(row.source_label, row.meaning_focus, pageLabel(row)),
  };
}

/** @type {(row: Row) => Example} */
function entryExample(row) {
  return {
    english: row.sentence_en,
    chinese: row.sentence_zh,
    label: labelOf('词书例句', row.meaningZh),
    note: row.review_note,
  };
}

/** @type {(item: StudyItem) => Example[]} */
function savedExamples({ exampleEn, example, exampleZh = '', exampleSource }) {
  const english = exampleEn || example;
  return english ? [{ english, chinese: exampleZh, label: exampleSource || '词书例句' }] : [];
}

/** @param {Example} example */
export function exampleMarkup({ english, chinese, label, note }) {
  return html`<figure class="example">
    <p class="example-english" lang="en">${exampleSentenceMarkup(english)}</p>
    ${iconButton('volume', '朗读例句', { size: 'small', attrs: { 'data-speak': english } })}
    <figcaption>${chinese && html`<span>${chinese}</span>`}<small>${labelOf(label, note)}</small></figcaption>
  </figure>`;
}
