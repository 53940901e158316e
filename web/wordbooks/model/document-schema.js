// The shape of a complete-vocabulary document, as a JSON Schema that can also be given to a model.
import { isRecord } from '../../lib/values.js';
import {
  LONGEST_VOCABULARY_MEANING,
  LONGEST_VOCABULARY_TEXT,
  LONGEST_WORDBOOK_TITLE,
  isLongerThan,
} from '../../lib/vocabulary-text.js';
import { itemLimit } from './problems.js';

/** @import { Row } from './types.js' */

export const COMPLETE_VOCABULARY_SCHEMA = 'lumaquill.personal-vocabulary.v1';
export const COMPLETE_VOCABULARY_MAX_BYTES = 5 * 1024 * 1024;

/** The most that each list of an entry holds. */
export const COMPLETE_VOCABULARY_LIST_LIMITS = Object.freeze({
  forms_in_material: 100,
  senses: 30,
  examples: 10,
  phrases: 100,
});

/** The most characters of each text field, wherever it occurs. */
export const TEXT_LIMITS = {
  title: LONGEST_WORDBOOK_TITLE,
  lemma: LONGEST_VOCABULARY_TEXT,
  display: LONGEST_VOCABULARY_TEXT,
  text: LONGEST_VOCABULARY_TEXT,
  ipa_uk: 200,
  ipa_us: 200,
  part_of_speech: 80,
  meaning_zh: LONGEST_VOCABULARY_MEANING,
  sentence_en: 6000,
  sentence_zh: 6000,
  review_note: 1000,
  file: 300,
  page: 100,
  chapter: 300,
  paragraph: 300,
};

export const ORIGINS = /** @type {const} */ (['material', 'ai']);
export const SOURCE_FIELDS = /** @type {const} */ (['file', 'page', 'chapter', 'paragraph']);

/** @param {...keyof typeof TEXT_LIMITS} names */
function texts(...names) {
  return Object.fromEntries(names.map((name) => [name, { type: 'string', maxLength: TEXT_LIMITS[name] }]));
}

/** @param {...string} values */
function choice(...values) {
  return { type: 'string', enum: values };
}

function provenance() {
  const place = {
    ...texts(...SOURCE_FIELDS),
    page: { type: ['string', 'number'], maxLength: TEXT_LIMITS.page },
  };
  return {
    origin: choice(...ORIGINS),
    source: { type: ['object', 'null'], additionalProperties: false, properties: place },
    annotation_origin: choice('ai'),
    translation_origin: choice('ai'),
    review_status: choice('pending'),
  };
}

/**
 * @param {object} [options]
 * @param {boolean} [options.generated] for a model's output: every field is required, and none says where it came from
 * @param {number} [options.maxItems]
 * @param {boolean} [options.envelope] for one batch of many, which says whether more can follow
 * @returns {Row}
 */
export function completeVocabularyJsonSchema({ generated = false, maxItems, envelope = false } = {}) {
  /** @type {(properties: Row, required: string[]) => Row} */
  const object = (properties, required) => ({
    type: 'object',
    additionalProperties: false,
    properties,
    required: generated ? Object.keys(properties) : required,
  });
  /** @type {(properties: Row, required: string[]) => Row} */
  const content = (properties, required) =>
    object({ ...properties, ...texts('review_note'), ...(!generated && provenance()) }, required);
  /** @type {(items: Row, most: number, fewest?: number) => Row} */
  const list = (items, most, fewest = 0) => ({ type: 'array', items, minItems: fewest, maxItems: most });

  const limits = COMPLETE_VOCABULARY_LIST_LIMITS;
  const example = content(texts('sentence_en', 'sentence_zh'), ['sentence_en']);
  const phrase = content(texts('text', 'meaning_zh', 'sentence_en', 'sentence_zh'), ['text', 'meaning_zh']);
  const sense = content(
    {
      ...texts('part_of_speech', 'meaning_zh', 'ipa_uk', 'ipa_us'),
      examples: list(example, limits.examples),
    },
    ['meaning_zh'],
  );
  const entry = content(
    {
      ...texts('lemma', 'display'),
      lexical_type: choice('word', 'phrase'),
      ...texts('ipa_uk', 'ipa_us'),
      forms_in_material: list(texts('text').text, limits.forms_in_material),
      senses: list(sense, limits.senses, 1),
      phrases: list(phrase, limits.phrases),
    },
    ['lemma', 'senses'],
  );
  return object(
    {
      schema: choice(COMPLETE_VOCABULARY_SCHEMA),
      ...texts('title'),
      entries: list(entry, itemLimit(maxItems), envelope ? 0 : 1),
      ...(envelope && { exhausted: { type: 'boolean' } }),
    },
    ['schema', 'entries', ...(envelope ? ['exhausted'] : [])],
  );
}

/**
 * Checks the keywords that `completeVocabularyJsonSchema` uses.
 * @param {unknown} value
 * @param {Row} [schema]
 * @param {string} [path]
 * @returns {{ path: string, message: string }[]}
 */
export function validateCompleteVocabularyShape(value, schema = completeVocabularyJsonSchema(), path = '') {
  const types = [schema.type].flat();
  if (!types.includes(jsonTypeOf(value))) return [{ path, message: `此字段应为 ${types.join('/')} 类型` }];
  if (schema.enum && !schema.enum.includes(value)) return [{ path, message: '字段值不符合词书格式' }];
  if (typeof value === 'string' && isLongerThan(value, schema.maxLength ?? Infinity)) {
    return [{ path, message: `此字段最多 ${schema.maxLength} 个字符` }];
  }
  if (Array.isArray(value)) return listProblems(value, schema, path);
  return isRecord(value) ? objectProblems(value, schema, path) : [];
}

/**
 * @param {string} path
 * @param {string} name
 */
export function fieldPath(path, name) {
  return path ? `${path}.${name}` : name;
}

/** @param {unknown} value */
function jsonTypeOf(value) {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

/**
 * @param {unknown[]} list
 * @param {Row} schema
 * @param {string} path
 */
function listProblems(list, { items, minItems = 0, maxItems = Infinity }, path) {
  if (list.length < minItems || list.length > maxItems) return [{ path, message: '数组数量不符合词书格式' }];
  return list.flatMap((item, index) => validateCompleteVocabularyShape(item, items, `${path}[${index}]`));
}

/**
 * @param {Row} object
 * @param {Row} schema
 * @param {string} path
 */
function objectProblems(object, { properties, required = [] }, path) {
  const missing = /** @type {string[]} */ (required).filter((name) => !Object.hasOwn(object, name));
  return [
    ...missing.map((name) => ({ path: fieldPath(path, name), message: '缺少必需字段' })),
    ...Object.entries(object).flatMap(([name, value]) =>
      Object.hasOwn(properties, name)
        ? validateCompleteVocabularyShape(value, properties[name], fieldPath(path, name))
        : { path: fieldPath(path, name), message: '词书格式不包含此字段' },
    ),
  ];
}
