// Turns the rows of a source table into complete entries, and fills them in from the dictionary.

import { unique } from '../../../lib/values.js';
import { failure } from '../../failure.js';
import { MOST_ENTRIES, notFound } from './source-tables.js';

/** @import { CompleteEntry, MatchedVocabularyItem } from '../../../wordbooks/model/types.js' */
/** @import { Row, ToolCall, ToolServices } from '../types.js' */
/** @import { Section, SourceTable } from './source-tables.js' */

const LEMMA_COLUMNS = ['原形', '单词', '英文', '词', '名称'];
const MEANING_COLUMN = /释义|中文/;
const FORM_COLUMN = /过去|分词|词形|复数|比较级|最高级/;
const VERB_COLUMN = /过去式|过去分词/;
const TRAILING_REMARK = /\s*[(（][^()（）]*[)）]$/;
const EXAMPLES_PER_SENSE = 3;
const PHRASES_PER_ENTRY = 20;

/** @type {(table: SourceTable, source: Row) => Row[]} */
export function entriesOfTable({ sections }, source) {
  // The error history is read by the page already.
  const isRanged = source.kind !== 'error_history' && (source.offset ?? source.limit) !== undefined;
  const { offset = 0, limit = MOST_ENTRIES } = source;
  const all = sections.flatMap((section) => section.rows.map((row) => ({ section, row })));
  const chosen = isRanged ? all.slice(offset, offset + limit) : all;
  if (!chosen.length) throw notFound('当前资料还没有可用词条');
  if (chosen.length > MOST_ENTRIES) {
    throw failure(
      'SOURCE_SIZE_LIMIT',
      '资料须分成每份1至1000条的词书，不能截断导入；可明确用sourceRef.offset/limit分册',
      {
        details: { itemCount: chosen.length },
      },
    );
  }
  return chosen.map(({ section, row }) => entryOfRow(row, section, source));
}

/** @type {(columns: string[], source: Row) => { lemmaAt: number, meaningAt: number, formsAt: number[] }} */
function layoutOf(columns, { lemmaColumn, meaningColumn, formColumns }) {
  const lemmaAt = columns.findIndex((name) => LEMMA_COLUMNS.includes(name));
  const meaningAt = columns.findIndex((name) => MEANING_COLUMN.test(name));
  return {
    lemmaAt: lemmaColumn ?? Math.max(lemmaAt, 0),
    meaningAt: meaningColumn ?? (meaningAt < 0 ? columns.length - 1 : meaningAt),
    formsAt: formColumns ?? columns.flatMap((name, index) => (FORM_COLUMN.test(name) ? index : [])),
  };
}

/** @type {(row: string[], section: Section, source: Row) => Row} */
function entryOfRow(row, { columns }, source) {
  const { lemmaAt, meaningAt, formsAt } = layoutOf(columns, source);
  /** @param {number} index */
  const cell = (index) => String(row[index] ?? '').trim();
  const printed = cell(lemmaAt);
  const lemma = printed.replace(TRAILING_REMARK, '');
  if (!lemma || !cell(meaningAt))
    throw failure('SOURCE_COLUMNS_REQUIRED', '附录缺少英文或释义，请明确表格列');

  const filled = formsAt.filter(cell);
  const forms = filled.map(cell);
  const part_of_speech = columns.some((name) => VERB_COLUMN.test(name)) ? 'v.' : '';
  return {
    lemma,
    display: source.displayFormat === 'with_forms' ? [lemma, ...forms].join(' / ') : lemma,
    lexical_type: lemma.includes(' ') ? 'phrase' : 'word',
    forms_in_material: unique(printed === lemma ? forms : [printed, ...forms]),
    senses: [{ part_of_speech, meaning_zh: cell(meaningAt) }],
    review_note: filled.map((index) => `${columns[index]}：${cell(index)}`).join('；'),
  };
}

/**
 * The items' entries. Only what an entry lacks is added to it.
 * @param {ToolServices} services
 * @param {ToolCall} call
 * @param {MatchedVocabularyItem[]} items
 * @param {{ includeExamples?: boolean, includePhrases?: boolean }} wanted
 */
export async function enrichedEntries(
  services,
  call,
  items,
  { includeExamples = true, includePhrases = true },
) {
  const wordIds = unique(items.flatMap(({ matchedWordId }) => matchedWordId ?? []));
  const [{ words }, details] = await Promise.all([
    call.cloud.getLearningItemsByIds(wordIds, [], call.options),
    includeExamples || includePhrases ? call.cloud.getWordStudyDetails(wordIds, call.options) : null,
  ]);

  const entries = [];
  for (const { completeEntry, matchedWordId } of items) {
    const entry = /** @type {CompleteEntry} */ (structuredClone(completeEntry));
    /** @param {Row[]} [rows] */
    const own = (rows = []) => rows.filter(({ word_id }) => word_id === matchedWordId);
    // An inflected form is matched to its base word, which is pronounced differently.
    fillPhonetics(
      entry,
      own(words).find(({ lemma }) => lemma.toLowerCase() === entry.lemma.toLowerCase()),
    );
    if (entry.lexical_type === 'word' && !(entry.ipa_uk && entry.ipa_us))
      fillPhonetics(entry, await services.lookupLocalPhonetics(entry.lemma).catch(() => undefined));
    if (includeExamples) fillExamples(entry, own(details?.examples));
    if (includePhrases) fillPhrases(entry, own(details?.phrases));
    entries.push(entry);
  }
  return entries;
}

/** @type {(entry: CompleteEntry, word: Row | undefined) => void} */
function fillPhonetics(entry, word) {
  entry.ipa_uk ||= word?.ipa_uk ?? '';
  entry.ipa_us ||= word?.ipa_us ?? '';
}

/**
 * The dictionary does not say which sense an example shows, so any of them may serve.
 * @type {(entry: CompleteEntry, rows: Row[]) => void}
 */
function fillExamples({ senses }, rows) {
  const examples = rows
    .filter(({ sentence }) => sentence?.sentence_en)
    .slice(0, EXAMPLES_PER_SENSE)
    .map(({ sentence: { sentence_en, sentence_zh } }) => ({ sentence_en, sentence_zh, review_note: '' }));
  for (const sense of senses) if (!sense.examples.length) sense.examples = examples;
}

/** @type {(entry: CompleteEntry, rows: Row[]) => void} */
function fillPhrases(entry, rows) {
  if (entry.phrases.length) return;
  const meanings = new Map(rows.map(({ display, meaning_zh }) => [display, meaning_zh]));
  entry.phrases = [...meanings]
    .filter(([text, meaning]) => text && meaning)
    .slice(0, PHRASES_PER_ENTRY)
    .map(([text, meaning_zh]) => ({ text, meaning_zh, sentence_en: '', sentence_zh: '', review_note: '' }));
}
