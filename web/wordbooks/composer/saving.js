import { errorWith } from '../../lib/errors.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { saveRequestOf } from './draft.js';

/** @import { DraftItem, UserWordbookDraft } from './draft.js' */
/** @import { CompleteVocabularyDocument } from '../model/types.js' */
/** @typedef {{ items: DraftItem[], document: CompleteVocabularyDocument | null }} Content */

const MOST_NAMED_ROWS = 20;

/**
 * A complete draft's entries as they stand in the preview.
 * @param {UserWordbookDraft} draft
 */
export function editedDocument({ completeDocument, title, items }) {
  return { ...completeDocument, title: title.trim(), entries: items.map((item) => item.completeEntry) };
}

/**
 * What a draft would save. A failure's `data` is the index of the row to blame, if there is one.
 * @param {WordbookModel} model
 * @param {UserWordbookDraft} draft
 * @returns {Content}
 */
export function checkedContent(model, draft) {
  if (!draft.title.trim()) throw new Error('请填写词书名称');
  if (draft.completeDocument) return checkedDocument(model, draft);
  const blanks = draft.items.flatMap(({ inputText, meaningZh }, index) =>
    inputText.trim() && meaningZh.trim() ? [] : [index],
  );
  if (blanks.length) throw errorWith(`${rowNumbers(blanks)}：英文和用户释义不能为空`, { data: blanks[0] });
  return { items: draft.items, document: null };
}

/**
 * Every row at once, so that a list imported from a text is mended in one pass; a long run is cut short.
 * @param {number[]} indexes
 */
function rowNumbers(indexes) {
  const named = indexes.slice(0, MOST_NAMED_ROWS).map((index) => index + 1);
  const rest = indexes.length > MOST_NAMED_ROWS ? ` 等 ${indexes.length} ` : ' ';
  return `第 ${named.join('、')}${rest}个词条`;
}

/**
 * @param {WordbookModel} model
 * @param {UserWordbookDraft} draft
 * @returns {Content}
 */
function checkedDocument(model, draft) {
  const { items, errors, document } = model.parseCompleteVocabularyJson(editedDocument(draft));
  if (!document) {
    const { entryNumber } = errors[0];
    throw errorWith(model.describeProblems(errors), { data: entryNumber ? entryNumber - 1 : undefined });
  }
  // An edit may have made two rows the same word. They are one entry now, with the first one's choice.
  const rowOf = new Map(
    [...draft.items]
      .reverse()
      .map((row) => [
        `${row.completeEntry?.lexical_type}:${model.normalizeVocabularyText(row.completeEntry?.lemma)}`,
        row,
      ]),
  );
  const merged = items.map((item) => ({
    .../** @type {DraftItem} */ (rowOf.get(`${item.lexicalType}:${item.normalizedText}`)),
    ...item,
  }));
  return { items: merged, document };
}

/**
 * @param {App} app
 * @param {UserWordbookDraft} draft
 * @param {Content} content
 * @returns {Promise<{ wordbookId: string, revisionId: string }>}
 */
export async function saveDraft(app, draft, { items, document }) {
  const method = saveMethodFor(draft, canManageTeacherContent(app.getProfile()));
  const request = saveRequestOf(draft, items);
  if (document && !app.privateLibrary.configured()) throw new Error('完整词条资料服务暂不可用，请稍后重试');
  const saved = await (document
    ? app.privateLibrary.saveRichWordbook(method, request, document)
    : app.cloud[method](request));
  return { wordbookId: saved.wordbook_id, revisionId: saved.revision_id };
}

/**
 * @param {UserWordbookDraft} draft
 * @param {boolean} teaches
 */
function saveMethodFor({ targetWordbookId }, teaches) {
  if (!targetWordbookId) return teaches ? 'createTeacherWordbook' : 'createPersonalWordbook';
  if (!teaches) throw new Error('当前账号无权更新教师词书');
  return 'publishTeacherWordbookRevision';
}
