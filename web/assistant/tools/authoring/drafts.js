// A word book on its way to being saved. It is kept on this device, and every change raises its version.

import {
  COMPLETE_VOCABULARY_SCHEMA,
  normalizePreviewMatches,
  normalizeVocabularyText,
  parseCompleteVocabularyJson,
  parsePastedVocabularyPairs,
} from '../../../wordbooks/model/index.js';
import { failure } from '../../failure.js';
import { invalidArguments } from '../schema.js';
import { stableId } from '../values.js';
import { readSourceTable } from './source-tables.js';
import { enrichedEntries, entriesOfTable } from './table-entries.js';

/** @import { CompleteEntry, CompleteVocabularyDocument, MatchedVocabularyItem, ParsedVocabularyItem } from '../../../wordbooks/model/types.js' */
/** @import { Row, ToolCall, ToolServices } from '../types.js' */

/**
 * @typedef {object} Content
 * @property {CompleteVocabularyDocument | null} document null for a simple list
 * @property {MatchedVocabularyItem[]} items
 * @property {{ path?: string, message: string }[]} warnings
 *
 * @typedef {object} DraftFields
 * @property {string} id
 * @property {string} ownerId
 * @property {string} title
 * @property {string} description
 * @property {Row | null} source
 * @property {number} version
 * @property {ToolResult | null} saved the receipt
 * @property {Row} [generation]
 * @property {string} [wordbookId] the book that it revises
 * @property {string} [audience]
 * @property {string} [expectedRevisionId]
 *
 * @typedef {Content & DraftFields} Draft
 */

export const ASSOCIATION_VERSION = 'sql-foundation-v2';
export const PROBLEMS_REPORTED = 20;
const PROBLEMS_DESCRIBED = 4;
const SAMPLE_ENTRIES = 3;
const PREVIEW_ITEMS = 5;

/** @param {CompleteEntry} entry */
export const entryKey = ({ lexical_type, lemma }) => `${lexical_type}:${normalizeVocabularyText(lemma)}`;

/** @type {(title: string, entries: any[]) => CompleteVocabularyDocument} */
export const documentOf = (title, entries) => ({ schema: COMPLETE_VOCABULARY_SCHEMA, title, entries });

/** @type {(value: Row, options?: { strictFields?: boolean }) => Omit<Content, 'items'> & { items: ParsedVocabularyItem[], document: CompleteVocabularyDocument }} */
export function parsedDocument(value, options) {
  const { document, items, warnings, errors } = parseCompleteVocabularyJson(value, options);
  if (document)
    return { document, items, warnings: warnings.map(({ path, message }) => ({ path, message })) };

  const fields = errors.slice(0, PROBLEMS_REPORTED).map(({ path, message }) => ({ path, message }));
  const described = fields
    .slice(0, PROBLEMS_DESCRIBED)
    .map(({ path, message }) => (path ? `${path}：${message}` : message));
  throw failure('INVALID_DOCUMENT', described.join('；') || '完整词条格式无效', { details: { fields } });
}

/**
 * An entry is matched by its lemma, since its display may list its forms.
 * @type {(call: ToolCall, items: ParsedVocabularyItem[]) => Promise<MatchedVocabularyItem[]>}
 */
async function matched({ cloud, options }, items) {
  const inputs = items.map(({ completeEntry, inputText, lexicalType }) => ({
    input_text: completeEntry?.lemma ?? inputText,
    lexical_type: lexicalType,
  }));
  return normalizePreviewMatches(
    items,
    await cloud.previewUserVocabularyMatches(inputs, ASSOCIATION_VERSION, options),
  );
}

/** @type {(call: ToolCall, document: CompleteVocabularyDocument) => Promise<Content>} */
export async function completeContent(call, document) {
  if (Array.isArray(document.entries) && !document.entries.length)
    return { document: documentOf(document.title, []), items: [], warnings: [] };
  const parsed = parsedDocument(document);
  return { ...parsed, items: await matched(call, parsed.items) };
}

/** @type {(call: ToolCall, pairs: string, knownItems?: { inputText: string, meaningZh: string }[]) => Promise<Content>} */
export async function simpleContent(call, pairs, knownItems) {
  const { items, errors } = parsePastedVocabularyPairs(pairs, { knownItems });
  if (errors.length || !items.length) {
    const fields = errors
      .slice(0, PROBLEMS_REPORTED)
      .map(({ lineNumber, message }) => ({ lineNumber, message }));
    throw failure('INVALID_DOCUMENT', '英文和中文释义格式无效', { details: { fields } });
  }
  return { document: null, items: await matched(call, items), warnings: [] };
}

/** @type {(services: ToolServices, call: ToolCall, title: string, args: ToolArguments) => Promise<Content>} */
export async function contentOfArguments(services, call, title, { sourceRef, document, pairs, complete }) {
  if (!sourceRef && !document) {
    if (pairs !== undefined) return simpleContent(call, pairs);
    return { document: complete === false ? null : documentOf(title, []), items: [], warnings: [] };
  }
  const given = sourceRef
    ? documentOf(title, entriesOfTable(await readSourceTable(services, call, sourceRef), sourceRef))
    : { ...document, title };
  const content = await completeContent(call, given);
  if (!content.items.length) return content;

  // Someone's own document gets phonetics, but keeps its choice of examples and phrases.
  const wanted = sourceRef ?? { includeExamples: false, includePhrases: false };
  const enriched = parsedDocument(
    documentOf(title, await enrichedEntries(services, call, content.items, wanted)),
  );
  return { ...enriched, items: enriched.items.map((item, index) => ({ ...content.items[index], ...item })) };
}

/** @param {string | undefined} title */
export function checkedTitle(title) {
  if (!title?.trim()) throw invalidArguments('请提供词书名称');
  return title.trim();
}

/** @type {(call: ToolCall, args: ToolArguments) => Promise<string>} */
export const operationKey = ({ owner, context }, args) =>
  stableId(owner, context.operationId || context.callId, args);

/**
 * The draft with this id, made first if there is none.
 * @type {(call: ToolCall, id: string, make: () => Promise<Content & Partial<DraftFields> & { title: string }>) => Promise<Draft>}
 */
export async function draftOnce(call, id, make) {
  const existing = await call.records.get('draft', id);
  if (existing) return existing;
  const draft = {
    id,
    ownerId: call.owner,
    description: '',
    source: null,
    version: 1,
    saved: null,
    ...(await make()),
  };
  await call.records.put('draft', id, draft);
  return draft;
}

/** @type {(call: ToolCall, id: string) => Promise<Draft>} */
export async function loadDraft(call, id) {
  const draft = await call.records.get('draft', id);
  if (!draft) throw failure('DRAFT_NOT_FOUND', '未找到当前账号的词书草稿');
  return draft;
}

/**
 * The entries that stay keep their matches, which a person may have chosen.
 * @type {(call: ToolCall, draft: Draft, entries: CompleteEntry[]) => Promise<ToolResult>}
 */
export async function storeEntries(call, draft, entries) {
  const content = await completeContent(call, documentOf(draft.title, entries));
  const changed = {
    ...draft,
    ...content,
    items: withEarlierMatches(content.items, draft.items),
    version: draft.version + 1,
  };
  await call.records.put('draft', draft.id, changed);
  return draftSummary(changed);
}

/** @typedef {Pick<MatchedVocabularyItem, 'inputText' | 'matchStatus' | 'matchedWordId' | 'matchedPhraseId'>} Match */

/** @type {(items: MatchedVocabularyItem[], earlier: Match[]) => MatchedVocabularyItem[]} */
export function withEarlierMatches(items, earlier) {
  const byText = new Map(earlier.map((item) => [item.inputText, item]));
  return items.map((item) => {
    const { matchStatus, matchedWordId, matchedPhraseId } = byText.get(item.inputText) ?? item;
    return { ...item, matchStatus, matchedWordId, matchedPhraseId };
  });
}

/** @param {CompleteEntry} entry */
const exampleCount = ({ senses }) => senses.flatMap(({ examples }) => examples).length;

/** @param {CompleteVocabularyDocument} document */
export function documentSummary({ entries }) {
  return {
    totalExamples: entries.reduce((total, entry) => total + exampleCount(entry), 0),
    sampleEntries: entries.slice(0, SAMPLE_ENTRIES).map((entry) => ({
      display: entry.display,
      lemma: entry.lemma,
      meaning: entry.senses[0].meaning_zh,
      exampleCount: exampleCount(entry),
    })),
  };
}

/** @param {CompleteVocabularyDocument} document */
function coverageOf({ entries }) {
  /** @param {(entry: CompleteEntry) => unknown} has */
  const count = (has) => entries.filter(has).length;
  return {
    ipaUk: count(({ ipa_uk }) => ipa_uk),
    ipaUs: count(({ ipa_us }) => ipa_us),
    examples: count(exampleCount),
    forms: count(({ forms_in_material }) => forms_in_material.length),
  };
}

/** @type {(draft: Draft) => ToolResult} */
export function draftSummary({ id, title, document, items, saved, source, generation, warnings }) {
  return {
    draftId: id,
    title,
    complete: Boolean(document),
    itemCount: items.length,
    saved: Boolean(saved),
    source,
    ...generation,
    ...(document && { ...documentSummary(document), richCoverage: coverageOf(document) }),
    preview: items
      .slice(0, PREVIEW_ITEMS)
      .map(({ inputText, meaningZh }) => ({ word: inputText, meaning: meaningZh })),
    // A long list has a warning for nearly every entry, and the model reads this summary.
    warnings: warnings.slice(0, PROBLEMS_REPORTED),
  };
}
