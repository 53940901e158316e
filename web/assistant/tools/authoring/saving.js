import { canManageTeacherContent } from '../../../lib/roles.js';
import { parseCompleteVocabularyJson } from '../../../wordbooks/model/index.js';
import { failure } from '../../failure.js';
import { stableId } from '../values.js';
import { ASSOCIATION_VERSION, documentSummary, loadDraft, parsedDocument } from './drafts.js';

/** @import { ToolCall } from '../types.js' */
/** @import { Draft } from './drafts.js' */
/** @typedef {{ wordbookId: string, revisionId: string }} Revision */

/** @type {(title: string, params: Revision) => AssistantLink[]} */
export const linksToBook = (title, params) => [{ label: title, route: 'user-wordbook', params }];

/** @type {(left: unknown, right: unknown) => boolean} */
export const sameJson = (left, right) => JSON.stringify(left) === JSON.stringify(right);

/** @param {{ inputText: string, meaningZh: string }[]} items */
const wordingsOf = (items) => items.map(({ inputText, meaningZh }) => [inputText, meaningZh]);

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
export async function saveWordbook({ draftId }, call) {
  const draft = await loadDraft(call, draftId);
  if (draft.saved) return { ...draft.saved, reused: true };
  const { title, document, items } = draft;
  if (!items.length) throw failure('EMPTY_DOCUMENT', '词书草稿为空，请先添加词条');
  if (
    document &&
    !sameJson(wordingsOf(parsedDocument(document, { strictFields: true }).items), wordingsOf(items))
  )
    throw failure('INVALID_DOCUMENT', '词书完整资料与学习条目不一致，不能保存');

  const method = methodFor(draft, canManageTeacherContent(call.profile));
  const request = requestOf(draft, await stableId(call.owner, 'wordbook', draft.id, draft.version));
  const answer = await (document
    ? call.library.saveRichWordbook(method, request, document)
    : call.cloud[method](request, call.options));
  const revision = { wordbookId: answer?.wordbook_id, revisionId: answer?.revision_id };
  if (!revision.wordbookId || !revision.revisionId)
    throw failure('SAVE_UNCONFIRMED', '词书保存结果缺少身份，不能确认成功');
  const mismatch = await readBackMismatch(call, draft, revision);
  if (mismatch) throw failure('SAVE_READBACK_FAILED', mismatch, { details: revision });

  const receipt = {
    ...{ saved: true, verified: true, operationId: request.requestId, ...revision },
    ...{ title, itemCount: items.length, complete: Boolean(document) },
    ...(document && documentSummary(document)),
    summary: `已保存《${title}》，共${items.length}个词条`,
    links: linksToBook(title, revision),
  };
  await call.records.put('draft', draft.id, { ...draft, saved: receipt });
  await call.mutated('wordbooks', receipt);
  return receipt;
}

/**
 * @param {Draft} draft
 * @param {boolean} teaches
 */
function methodFor({ wordbookId, audience }, teaches) {
  if (!wordbookId) return teaches ? 'createTeacherWordbook' : 'createPersonalWordbook';
  if (audience !== 'teacher') return 'publishPersonalWordbookRevision';
  if (!teaches) throw failure('ROLE_DENIED', '当前账号无权发布教师词书新版本');
  return 'publishTeacherWordbookRevision';
}

/**
 * @param {Draft} draft
 * @param {string} requestId
 */
function requestOf({ wordbookId, expectedRevisionId, title, description, document, items }, requestId) {
  return {
    wordbookId: wordbookId ?? null,
    expectedRevisionId: expectedRevisionId ?? null,
    ...{ requestId, title, description, sourceType: 'pasted_pairs', completeImport: Boolean(document) },
    items: items.map((item, index) => ({
      input_text: item.inputText,
      display_text: item.inputText,
      meaning_zh: item.meaningZh,
      lexical_type: item.lexicalType,
      word_id: item.matchedWordId,
      phrase_id: item.matchedPhraseId,
      match_status: item.matchStatus,
      association_version: item.matchedWordId || item.matchedPhraseId ? ASSOCIATION_VERSION : null,
      source_metadata: { source_order: index + 1, ...(document && { complete_schema: document.schema }) },
    })),
  };
}

/**
 * How what the services now hold differs from the draft, if it does.
 * @type {(call: ToolCall, draft: Draft, revision: Revision) => Promise<string | null>}
 */
async function readBackMismatch(
  { cloud, library, options },
  { items, document },
  { wordbookId, revisionId },
) {
  const rows = (await cloud.getUserWordbookItems(wordbookId, { ...options, revisionId })).items;
  if (rows.length !== items.length) return '词书已保存，但词条回读数量不一致；请重试核对';
  const wordings = rows.map(({ display_text, meaning_zh }) => [display_text, meaning_zh]);
  if (!sameJson(wordings, wordingsOf(items))) return '词书已保存，但回读的英文或中文释义不一致；请重试核对';
  if (!document) return null;

  const stored = await library.getRichRevision(revisionId);
  if (stored?.schema !== document.schema || stored.entries?.length !== items.length)
    return '完整词条回读不完整，请重试核对';
  return sameJson(parseCompleteVocabularyJson(stored).document, document)
    ? null
    : '完整词条回读内容不一致，请重试核对';
}
