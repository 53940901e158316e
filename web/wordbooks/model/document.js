// Complete-vocabulary documents: what an outside AI or the assistant writes, and a revision keeps.
import { isRecord } from '../../lib/values.js';
import { isLongerThan, normalizeVocabularyText, withoutByteOrderMark } from '../../lib/vocabulary-text.js';
import { learningMeaningOf, mergeEntry, readEntry } from './document-entry.js';
import { DocumentFields } from './document-fields.js';
import {
  COMPLETE_VOCABULARY_LIST_LIMITS,
  COMPLETE_VOCABULARY_MAX_BYTES,
  COMPLETE_VOCABULARY_SCHEMA,
  TEXT_LIMITS,
  completeVocabularyJsonSchema,
  validateCompleteVocabularyShape,
} from './document-schema.js';
import { itemLimit, problem, problemAt } from './problems.js';

/** @import { CompleteEntry, ParsedVocabularyItem, ParseResult, Row } from './types.js' */
/** @typedef {{ entry: CompleteEntry, path: string }} PlacedEntry */

const RESERVED_KEYS = ['__proto__', 'prototype', 'constructor'];

/**
 * @param {unknown} input JSON text, or the value itself
 * @param {object} [options]
 * @param {number} [options.maxItems]
 * @param {number} [options.maxBytes]
 * @param {boolean} [options.strictFields] refuses any shape that the output schema does not allow
 * @param {boolean} [options.generated] which output schema that is
 * @returns {ParseResult}
 */
export function parseCompleteVocabularyJson(input, { maxItems, maxBytes, strictFields, generated } = {}) {
  const byteLimit = Math.min(maxBytes ?? Infinity, COMPLETE_VOCABULARY_MAX_BYTES);
  /** @type {ParseResult} */
  const result = {
    items: [],
    errors: [],
    warnings: [],
    duplicateCount: 0,
    sourceEntryCount: 0,
    title: '',
    document: null,
  };
  const value = readJsonObject(input, byteLimit);
  if (typeof value === 'string') return { ...result, errors: [problem(value)] };
  if (strictFields) {
    const misshapen = validateCompleteVocabularyShape(
      value,
      completeVocabularyJsonSchema({ generated, maxItems }),
    );
    if (misshapen.length)
      return { ...result, errors: misshapen.map(({ path, message }) => problemAt(path, message)) };
  }

  const fields = new DocumentFields(value, '', result);
  if (value.schema !== COMPLETE_VOCABULARY_SCHEMA)
    fields.fail('schema', `需要格式版本 ${COMPLETE_VOCABULARY_SCHEMA}`);
  result.title = fields.text('title');
  const entries = mergeRepeats(readEntries(fields, itemLimit(maxItems), result), result)
    .filter((placed) => fitsLimits(placed, result))
    .map(({ entry }) => entry);
  result.items = entries.map(itemOf);
  if (result.errors.length) return result;

  const document = { schema: COMPLETE_VOCABULARY_SCHEMA, title: result.title, entries };
  if (byteLength(JSON.stringify(document)) <= byteLimit) return { ...result, document };
  return { ...result, errors: [problem(`完整资料超过允许大小（最多 ${byteLimit} 字节），请分成多个文件`)] };
}

/**
 * The object, or why there is none.
 * @param {unknown} input
 * @param {number} byteLimit
 * @returns {Row | string}
 */
function readJsonObject(input, byteLimit) {
  let hasReservedKey = false;
  try {
    const text = withoutByteOrderMark(typeof input === 'string' ? input : JSON.stringify(input));
    if (byteLength(text) > byteLimit) return `文件超过允许大小（最多 ${byteLimit} 字节）`;
    const value = JSON.parse(text, (key, member) => {
      hasReservedKey ||= RESERVED_KEYS.includes(key);
      return member;
    });
    if (hasReservedKey) return 'JSON 含不支持的保留字段';
    return isRecord(value) ? value : '此项应为 JSON 对象';
  } catch {
    return '请粘贴有效 JSON 或选择 UTF-8 JSON 文件';
  }
}

/** @param {string} text */
function byteLength(text) {
  return new TextEncoder().encode(text).length;
}

/**
 * The entries without errors.
 * @param {DocumentFields} document
 * @param {number} limit
 * @param {ParseResult} result
 * @returns {PlacedEntry[]}
 */
function readEntries(document, limit, result) {
  const values = Array.isArray(document.values.entries) ? document.values.entries : [];
  result.sourceEntryCount = values.length;
  if (!values.length) document.fail('entries', '至少需要一个完整词条');
  if (values.length > limit) document.fail('entries', `一次最多导入 ${limit} 个词条，请分成多个文件`);

  return values.slice(0, limit).flatMap((value, index) => {
    const errorsBefore = result.errors.length;
    const fields = document.child(value, `entries[${index}]`);
    const placed = fields && { entry: readEntry(fields), path: fields.path };
    return placed && result.errors.length === errorsBefore ? placed : [];
  });
}

/**
 * @param {PlacedEntry[]} entries
 * @param {ParseResult} result
 */
function mergeRepeats(entries, result) {
  /** @type {Map<string, PlacedEntry>} */
  const firsts = new Map();
  for (const placed of entries) {
    const key = `${placed.entry.lexical_type}:${normalizeVocabularyText(placed.entry.lemma)}`;
    const first = firsts.get(key);
    if (!first) {
      firsts.set(key, placed);
      continue;
    }
    result.duplicateCount += 1;
    const soundsDiffer = mergeEntry(first.entry, placed.entry);
    if (soundsDiffer)
      result.warnings.push(problemAt(placed.path, '同词存在不同读音，已保留在各自义项中，请核验'));
  }
  return [...firsts.values()];
}

/**
 * @param {PlacedEntry} placed
 * @param {ParseResult} result
 */
function fitsLimits({ entry, path }, { errors }) {
  const most = COMPLETE_VOCABULARY_LIST_LIMITS;
  const overfull =
    entry.senses.length > most.senses ||
    entry.phrases.length > most.phrases ||
    entry.forms_in_material.length > most.forms_in_material ||
    entry.senses.some(({ examples }) => examples.length > most.examples) ||
    isLongerThan(entry.review_note, TEXT_LIMITS.review_note);
  const tooLong = isLongerThan(learningMeaningOf(entry), TEXT_LIMITS.meaning_zh);
  if (tooLong) errors.push(problemAt(path, '合并后的学习释义超过 1000 个字符，请精简后导入'));
  if (overfull) errors.push(problemAt(path, '同词合并后资料过多，请精简义项、例句或搭配后导入'));
  return !tooLong && !overfull;
}

/**
 * @param {CompleteEntry} entry
 * @param {number} index
 * @returns {ParsedVocabularyItem}
 */
function itemOf(entry, index) {
  return {
    sourceOrder: index + 1,
    lineNumber: 0,
    inputText: entry.display,
    normalizedText: normalizeVocabularyText(entry.lemma),
    lexicalType: entry.lexical_type,
    meaningZh: learningMeaningOf(entry),
    completeEntry: entry,
  };
}
