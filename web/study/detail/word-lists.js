// The rows of the tabs that come from a word's detail record.
import { officialBookDisplayName } from '../../lib/book-names.js';
import { keyOf } from '../../lib/items.js';
import { unique } from '../../lib/values.js';
import { examKey } from './examples.js';

/** @typedef {Record<string, any>} Row */
/** @typedef {{ text: string, meaning: string, source?: string, sentence?: string[] }} ListedWord */

/** @type {Record<string, number>} */
const ROLE_RANKS = { primary: 0, component: 1 };
const OTHER_ROLE_RANK = 9;
/** @type {Record<string, string>} In the order shown. */
const FORM_LABELS = {
  third_person_singular: '第三人称单数',
  present_participle: '现在分词/动名词',
  past_tense: '过去式',
  past_participle: '过去分词',
  plural: '复数',
  comparative: '比较级',
  superlative: '最高级',
  special: '特殊形式',
};
/** @type {Record<string, string>} In the order shown. */
const CLASS_LABELS = {
  noun: '名词',
  verb: '动词',
  adjective: '形容词',
  adjective_satellite: '形容词',
  adverb: '副词',
};
const NOTED_FORM =
  /(过去式|过去分词|第三人称单数|现在分词\/动名词|现在分词|复数|比较级|最高级|原形|词形|特殊形式)\s*[:：]\s*([^;；。，,\n]+)/g;

/**
 * @param {Record<string, string>} labels
 * @param {string} name one that is not listed comes last
 */
function placeIn(labels, name) {
  const names = Object.keys(labels);
  return names.includes(name) ? names.indexOf(name) : names.length;
}

/**
 * @template T
 * @param {readonly T[]} rows
 * @param {(row: T) => string} keyFor
 */
function groupsOf(rows, keyFor) {
  return unique(rows.map(keyFor)).map((key) => rows.filter((row) => keyFor(row) === key));
}

/**
 * @param {StudyItem} item
 * @param {Pick<ItemFacts, 'detail' | 'exam'>} facts
 * @returns {ListedWord[]}
 */
export function collocationsOf(item, { detail, exam }) {
  if (item.completeEntry && item.phrases?.length) {
    return item.phrases.map((row) => ({
      text: row.text,
      meaning: row.meaning_zh,
      sentence: row.sentence_en ? [row.sentence_en, row.sentence_zh] : undefined,
    }));
  }

  /** @param {Row} row */
  const roleRank = (row) => row.role_rank ?? ROLE_RANKS[row.role] ?? OTHER_ROLE_RANK;
  /** @param {Row} row */
  const ofOtherExam = (row) => Number(examKey(row.book_exam) !== exam);
  const rows = [...(detail?.phrases ?? [])].sort(
    (a, b) =>
      roleRank(a) - roleRank(b) ||
      ofOtherExam(a) - ofOtherExam(b) ||
      a.core_rank - b.core_rank ||
      a.book_sort_order - b.book_sort_order ||
      a.item_sequence - b.item_sequence ||
      a.display.localeCompare(b.display),
  );
  return groupsOf(rows, (row) => row.phrase_id ?? row.display).map((same) => ({
    text: same[0].display,
    meaning: same[0].meaning_zh,
    source: unique(same.map((row) => officialBookDisplayName(row.book_name))).join(' · '),
  }));
}

/**
 * @param {StudyItem} item
 * @param {Pick<ItemFacts, 'detail'>} facts
 * @returns {{ label: string, forms: string[] }[]}
 */
export function inflectionsOf(item, { detail }) {
  const noted = [...String(item.completeEntry?.review_note ?? '').matchAll(NOTED_FORM)];
  if (noted.length)
    return noted.map(([, label, forms]) => ({ label, forms: forms.trim().split(/\s*[、/／]\s*/) }));

  const rows = (detail?.inflections ?? [])
    .filter(
      (row) => !(row.form_type === 'plural' && row.source === 'deterministic_rule' && !row.is_irregular),
    )
    .sort(
      (a, b) =>
        placeIn(FORM_LABELS, a.form_type) - placeIn(FORM_LABELS, b.form_type) ||
        placeIn(CLASS_LABELS, a.pos) - placeIn(CLASS_LABELS, b.pos) ||
        a.form_text.localeCompare(b.form_text),
    );
  if (!rows.length && item.formsInMaterial?.length)
    return [{ label: '词形变化', forms: item.formsInMaterial }];
  return groupsOf(rows, (row) => row.form_type).map((same) => ({
    label: FORM_LABELS[same[0].form_type] ?? same[0].form_type,
    forms: unique(same.map((row) => row.form_text)),
  }));
}

/**
 * @param {Pick<ItemFacts, 'detail'>} facts
 * @returns {ListedWord[]}
 */
export function derivativesOf({ detail }) {
  const rows = [
    ...(detail?.derivations ?? []).map((row) => ({
      text: row.target_word,
      meaning: row.meaning_zh,
      pos: row.target_pos,
    })),
    ...(detail?.families ?? []).map((row) => ({
      text: row.related_word,
      meaning: row.meaning_zh,
      pos: row.related_pos,
    })),
  ].filter(({ text, meaning }) => text && meaning);
  return groupsOf(rows, ({ text }) => keyOf(text))
    .map(([first]) => first)
    .sort(
      (a, b) => placeIn(CLASS_LABELS, a.pos) - placeIn(CLASS_LABELS, b.pos) || a.text.localeCompare(b.text),
    )
    .map(({ text, meaning, pos }) => ({ text, meaning, source: CLASS_LABELS[pos] ?? '相关' }));
}

/**
 * @param {Pick<ItemFacts, 'relations'>} facts
 */
export function synonymsOf({ relations }) {
  const items = (relations?.entry?.synonyms ?? [])
    .flatMap((group) => (group.meaning ? group.items : []))
    .filter(({ word, meaning, distinction }) => word && meaning && distinction);
  return groupsOf(items, ({ word, meaning, distinction }) => [word, meaning, distinction].join('\n')).map(
    ([first]) => first,
  );
}
