// What a model wrote for one batch is trusted only after these checks.

import { isRecord } from '../../../lib/values.js';
import {
  completeVocabularyJsonSchema,
  parseCompleteVocabularyJson,
  validateCompleteVocabularyShape,
} from '../../../wordbooks/model/index.js';
import { failure } from '../../failure.js';
import { normalized } from '../values.js';
import { documentOf } from './drafts.js';

/** @import { CompleteEntry } from '../../../wordbooks/model/types.js' */
/** @import { Row } from '../types.js' */

/**
 * @typedef {object} Checked
 * @property {Row} answer
 * @property {CompleteEntry[]} entries the valid ones
 * @property {{ index: number, entry: unknown }[]} invalid
 * @property {{ path: string, message: string }[]} errors
 */

const KEPT_TEXTS = ['lemma', 'display', 'meaning_zh', 'sentence_en', 'sentence_zh', 'text'];
const NESTED_LISTS = ['senses', 'examples', 'phrases'];

/** @param {number} maxItems */
export const batchSchema = (maxItems) =>
  completeVocabularyJsonSchema({ generated: true, envelope: true, maxItems });

/** @type {(value: unknown) => any[]} */
const listOf = (value) => (Array.isArray(value) ? value : []);

/** A model may wrap its JSON in a code fence, or answer in plain text. */
const OPENING_FENCE = /^\s*```(?:json)?[ \t]*\n?/i;
const CLOSING_FENCE = /\n?[ \t]*```\s*$/;

/**
 * The object that a text answer holds, or null when it holds none.
 * @type {(answer: unknown) => Row | null}
 */
function answerObject(answer) {
  if (typeof answer !== 'string') return isRecord(answer) ? answer : null;
  try {
    const value = JSON.parse(answer.replace(OPENING_FENCE, '').replace(CLOSING_FENCE, ''));
    return isRecord(value) ? value : null;
  } catch {
    return null;
  }
}

/** @type {(given: unknown, title: string, most: number) => Checked} */
export function checkAnswer(given, title, most) {
  const answer = answerObject(given);
  if (!answer) {
    const errors = [{ path: '$', message: '返回内容不是有效JSON' }];
    return { answer: {}, entries: [], invalid: [], errors };
  }
  const envelope = validateCompleteVocabularyShape(answer, batchSchema(most));
  /** @type {Checked} */
  const checked = {
    answer,
    entries: [],
    invalid: [],
    errors: envelope.filter(({ path }) => !path.startsWith('entries[')),
  };
  if (answer.title !== title) checked.errors.push({ path: 'title', message: '须保留用户指定的词书名称' });

  for (const [index, entry] of listOf(answer.entries).entries()) {
    const alone = documentOf(title, [entry]);
    const { document, errors } = parseCompleteVocabularyJson(alone, { strictFields: true, generated: true });
    if (document) checked.entries.push(...document.entries);
    else checked.invalid.push({ index, entry });
    checked.errors.push(
      ...errors.map(({ path, message }) => ({
        path: path.replace('entries[0]', `entries[${index}]`),
        message,
      })),
    );
  }
  return checked;
}

/**
 * The first answer with its invalid entries replaced. A repair may change their form, and nothing they say.
 * @type {(first: Checked, given: unknown) => unknown}
 */
export function repairedAnswer({ answer, invalid }, given) {
  const entries = [...listOf(answer.entries)];
  if (!entries.length) return given;
  const repair = answerObject(given) ?? {};
  const replacements = listOf(repair.entries);
  if (invalid.length && replacements.length !== invalid.length)
    throw failure('GENERATION_INVALID', '格式修复返回的词条数量不符，已保留本批合法词条');

  for (const [position, { index, entry }] of invalid.entries()) {
    assertContentKept(entry, replacements[position], `entries[${index}]`);
    entries[index] = replacements[position];
  }
  return {
    ...repair,
    entries,
    ...(typeof answer.exhausted === 'boolean' && { exhausted: answer.exhausted }),
  };
}

/** @type {(before: unknown, after: Row | undefined, path: string) => void} */
function assertContentKept(before, after, path) {
  if (!isRecord(before)) return;
  /** @param {unknown} value */
  const textOf = (value) => (typeof value === 'string' ? value.trim() : '');
  /** @type {(field: string, message: string) => Error} */
  const changed = (field, message) =>
    failure('GENERATION_REPAIR_CHANGED_CONTENT', message, { details: { path: `${path}.${field}` } });

  const altered = KEPT_TEXTS.find(
    (name) => textOf(before[name]) && textOf(before[name]) !== textOf(after?.[name]),
  );
  if (altered) throw changed(altered, '格式修复改变了原词、原义项或原句，已保留原批次');
  const forms = listOf(after?.forms_in_material).map(textOf);
  if (
    [before.forms_in_material]
      .flat()
      .map(textOf)
      .some((form) => form && !forms.includes(form))
  )
    throw changed('forms_in_material', '格式修复丢失了材料原词形');
  for (const name of NESTED_LISTS) {
    // A lone object in the place of a list is a fault of form too.
    for (const [index, part] of [before[name]].flat().entries())
      assertContentKept(part, after?.[name]?.[index], `${path}.${name}[${index}]`);
  }
}

/** @param {string} text */
const comparable = (text) => normalized(text).replace(/\s+/g, ' ');

/**
 * Whatever claims to come from the material must be in it.
 * @type {(entries: CompleteEntry[], material: string, allowSupplementaryExamples: boolean) => void}
 */
export function assertGrounded(entries, material, allowSupplementaryExamples) {
  const text = comparable(material);
  /** @param {string} passage */
  const occurs = (passage) => text.includes(comparable(passage));
  /** @param {string} form not as a part of a longer word */
  const isPresent = (form) =>
    new RegExp(`(?<![a-z])${comparable(form).replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')}(?![a-z])`).test(text);
  /** @type {(holds: boolean, message: string) => void} */
  function expect(holds, message) {
    if (!holds) throw failure('GENERATION_SOURCE_MISMATCH', message);
  }

  for (const { lemma, display, forms_in_material: forms, senses, phrases } of entries) {
    expect([lemma, display, ...forms].some(isPresent), `生成词条${lemma}未在所选材料中找到`);
    expect(forms.every(isPresent), '材料词形中包含未在原文出现的内容，不能保存');
    if (allowSupplementaryExamples) continue;
    for (const { sentence_en } of senses.flatMap(({ examples }) => examples))
      expect(occurs(sentence_en), '生成例句没有出现在材料中，请重试提取原句');
    for (const phrase of phrases) {
      expect(occurs(phrase.text), '生成搭配没有出现在材料中，请重试提取原文搭配');
      expect(occurs(phrase.sentence_en), '生成搭配例句没有出现在材料中，请重试提取原句');
    }
  }
}
