// Making a word book: the text or file, the preview of its matches, and the save.
import { delegate } from '../../lib/delegate.js';
import { fieldValue, find } from '../../lib/dom.js';
import { errorDetails, errorMessage } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../../lib/modal.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { ownWordbookLabel, userWordbookRevisionId } from '../../lib/user-wordbooks.js';
import { lexicalTypeOf, normalizeVocabularyText } from '../../lib/vocabulary-text.js';
import { showFormError, whileFormWaits } from '../../ui/index.js';
import { DEFAULT_ASSOCIATION_VERSION, knownItemOf, newDraft, withChosenTargets } from './draft.js';
import { PREVIEW_FORM } from './preview-view.js';
import { openPreview } from './preview.js';
import { PROMPT_LAYER, createPromptEditor } from './prompt-editor.js';
import { checkedContent, editedDocument, saveDraft } from './saving.js';
import { COMPOSER_FORM, composerSheet } from './source-view.js';

/** @import { ParsedVocabularyItem, Row } from '../model/types.js' */
/** @import { ImportMode, KnownItem, UserWordbookDraft } from './draft.js' */

/**
 * @typedef {object} Selection Words that another screen has gathered for a book.
 * @property {string} title
 * @property {readonly { inputText: string, meaningZh: string, sourceMetadata?: Row }[]} items a missing meaning
 *   is taken from the official item
 * @property {Row[]} [matches] the match preview's row for each item, when the screen has them already
 * @property {string} [sourceType]
 * @property {string} [requestId]
 * @property {() => void} [back] where the preview leads back to, instead of the composer
 * @property {() => void} [saved]
 */

const MOST_PASTED_PAIRS = 5000;
const BYTE_ORDER_MARK_BYTES = 3;

/** @param {{ app: App, model: WordbookModel, books: WordbookCatalog }} options */
export function create({ app, model, books }) {
  const prompts = createPromptEditor(app, model);
  let draft = newDraft('');
  /** @type {Selection | null} What the draft was made from, unless from the composer's text. */
  let selection = null;
  /** @type {ReturnType<typeof openPreview> | null} */
  let preview = null;

  /** @param {Partial<UserWordbookDraft>} [values] */
  function startDraft(values) {
    draft = { ...newDraft(app.getOwnerId()), ...values };
    selection = preview = null;
  }

  /** A draft for a new book outlives its sheet, so closing that by accident loses nothing. */
  function showUserWordbookComposer() {
    if (!app.getOwnerId()) return app.showGuestLoginPrompt();
    if (draft.ownerId !== app.getOwnerId() || draft.targetWordbookId || selection) startDraft();
    showSource();
  }

  /**
   * Opens the composer on a new revision of a teacher's book.
   * @param {UserWordbook | null} book
   * @param {readonly StudyItem[]} items its current ones
   */
  function showUserWordbookRevisionComposer(book, items) {
    if (book?.owner_id !== app.getOwnerId() || !canManageTeacherContent(app.getProfile()))
      return app.toast('当前账号无权更新教师词书');
    if (book.archived_at) return app.toast('归档词书不能创建新版本');
    const expectedRevisionId = userWordbookRevisionId(book);
    const knownItems = items.map(knownItemOf);
    const document = books.revisions.richRevisionDocuments.get(expectedRevisionId);
    startDraft({
      targetWordbookId: book.id,
      expectedRevisionId,
      title: book.title ?? '',
      description: book.description ?? '',
      knownItems,
      rawByMode: {
        simple: model.vocabularyPairLines(knownItems),
        complete: document ? JSON.stringify(document, null, 2) : '',
      },
    });
    showSource();
  }

  function showSource() {
    takeBackPreviewEdits();
    openModal(composerSheet(draft, ownWordbookLabel(app.getProfile())), { kind: 'wordbook-composer' });
  }

  /** What was changed or chosen in the preview shows in the text, and holds for the next preview. */
  function takeBackPreviewEdits() {
    if (!preview) return;
    draft.knownItems = draft.items;
    if (preview.wasEdited() || selection) {
      draft.rawText = draft.completeDocument
        ? JSON.stringify(editedDocument(draft), null, 2)
        : model.vocabularyPairLines(draft.items);
      draft.rawByMode[draft.importMode] = draft.rawText;
    }
    selection = preview = null;
  }

  /** @param {HTMLFormElement} form */
  function readSource(form) {
    const title = fieldValue(form, 'title');
    if (title !== draft.title) draft.requestId = randomEventId();
    draft.title = title;
    draft.rawByMode[draft.importMode] = fieldValue(form, 'rawText');
  }

  /** @param {ImportMode} mode */
  function switchMode(mode) {
    draft.importMode = mode;
    showSource();
    find(document, `[data-import-mode="${mode}"]`).focus();
  }

  /** @param {HTMLInputElement} chooser */
  async function readJsonFile(chooser) {
    const [file, form] = [chooser.files?.[0], chooser.form];
    if (!file || !form) return;
    const limit = model.COMPLETE_VOCABULARY_MAX_BYTES;
    const tooLarge = file.size > limit + BYTE_ORDER_MARK_BYTES;
    const text = tooLarge ? null : await readUtf8(file);
    chooser.value = '';
    if (!form.isConnected) return;
    if (text === null)
      return showFormError(
        form,
        tooLarge ? `文件超过允许大小（最多 ${limit} 字节）` : '请粘贴有效 JSON 或选择 UTF-8 JSON 文件',
      );
    draft.rawByMode.complete = text;
    draft.title ||= model.parseCompleteVocabularyJson(text).title;
    showSource();
  }

  /** @param {HTMLFormElement} form */
  async function previewUserWordbookImport(form) {
    readSource(form);
    if (!draft.title.trim()) return showFormError(form, '请填写词书名称');
    const rawText = draft.rawByMode[draft.importMode];
    const parsed =
      draft.importMode === 'complete'
        ? model.parseCompleteVocabularyJson(rawText)
        : model.parsePastedVocabularyPairs(rawText, {
            maxItems: MOST_PASTED_PAIRS,
            knownItems: draft.knownItems,
          });
    if (parsed.errors.length) return showFormError(form, model.describeProblems(parsed.errors));

    const isCurrent = app.fence();
    try {
      const matched = await whileFormWaits(form, '正在匹配...', () => match(parsed.items, draft.knownItems));
      if (!isCurrent() || !isOwnedModalCurrent(modalOwnedBy(form))) return;
      if (rawText !== draft.rawText) draft.requestId = randomEventId();
      const { document: completeDocument, warnings: importWarnings, duplicateCount } = parsed;
      Object.assign(draft, matched, { rawText, completeDocument, importWarnings, duplicateCount });
      showUserWordbookPreview();
    } catch (error) {
      showFormError(form, errorMessage(error, '匹配失败，请稍后重试'));
    }
  }

  /**
   * @param {readonly ParsedVocabularyItem[]} items
   * @param {readonly KnownItem[]} knownItems
   */
  async function match(items, knownItems) {
    if (!app.hasSession()) throw new Error('词汇匹配服务暂不可用');
    const asked = items.map((item) => ({
      input_text: item.completeEntry?.lemma ?? item.inputText,
      lexical_type: item.lexicalType,
    }));
    return withMatches(items, await app.cloud.previewUserVocabularyMatches(asked), knownItems);
  }

  /**
   * @param {readonly ParsedVocabularyItem[]} items
   * @param {Row} answer of the match preview
   * @param {readonly KnownItem[]} knownItems
   */
  function withMatches(items, answer, knownItems) {
    return {
      items: withChosenTargets(model.normalizePreviewMatches(items, answer), knownItems),
      associationVersion: String(answer?.association_version ?? DEFAULT_ASSOCIATION_VERSION),
    };
  }

  /**
   * Matches the words and opens their preview. Rejects when the matching fails.
   * @param {Selection} words
   * @param {() => boolean} [stillWanted]
   */
  async function previewWordSelection(words, stillWanted = () => true) {
    const { title, sourceType = 'pasted_pairs', requestId = randomEventId() } = words;
    const parsed = words.items.map((item, index) => ({
      ...item,
      sourceOrder: index + 1,
      lineNumber: 0,
      normalizedText: normalizeVocabularyText(item.inputText),
      lexicalType: lexicalTypeOf(item.inputText),
    }));
    const isCurrent = app.fence();
    const matched = words.matches
      ? withMatches(parsed, { items: words.matches }, [])
      : await match(parsed, []);
    if (!isCurrent() || !stillWanted()) return;
    for (const item of matched.items) item.meaningZh ||= item.officialMeaningZh;
    startDraft({ ...matched, title, sourceType, requestId, fromMaterial: sourceType !== 'pasted_pairs' });
    selection = words;
    showUserWordbookPreview();
  }

  function showUserWordbookPreview() {
    preview = openPreview({ model, toast: app.toast }, draft);
  }

  /** @param {HTMLFormElement} form */
  async function saveUserWordbookPreview(form) {
    const [saving, from, isCurrent] = [draft, selection, app.fence()];
    const content = contentToSave(form);
    if (!content) return;
    try {
      const { wordbookId, revisionId } = await whileFormWaits(form, '正在保存...', () =>
        saveDraft(app, saving, content),
      );
      if (!isCurrent()) return;
      if (content.document) books.revisions.richRevisionDocuments.set(revisionId, content.document);
      if (draft === saving) startDraft();
      from?.saved?.();
      books.changed.emit();
      books.loadUserWordbookCatalog(true);
      if (closeOwnedModal(modalOwnedBy(form))) books.openUserWordbook(wordbookId, 'personal', revisionId);
      app.toast(saving.targetWordbookId ? '新版本已保存，已布置内容保持不变' : '词书已保存并同步');
    } catch (error) {
      const message = `保存失败：${errorMessage(error)}`;
      if (form.isConnected) showFormError(form, message);
      else if (isCurrent()) app.toast(message);
    }
  }

  /** @param {HTMLFormElement} form */
  function contentToSave(form) {
    try {
      return checkedContent(model, draft);
    } catch (error) {
      const { data: row } = errorDetails(error);
      if (row !== undefined) preview?.reveal(row);
      showFormError(form, errorMessage(error));
      return null;
    }
  }

  app.layers.closers.set(PROMPT_LAYER, prompts.closeWordbookPrompt);

  return {
    ...prompts,
    showUserWordbookComposer,
    showUserWordbookRevisionComposer,
    previewUserWordbookImport,
    previewWordSelection,
    showUserWordbookPreview,
    saveUserWordbookPreview,
    resetComposer() {
      prompts.closeWordbookPrompt();
      startDraft({ ownerId: '' });
    },

    handleClick: delegate({
      '[data-action="create-user-wordbook"]': showUserWordbookComposer,
      '[data-import-mode]': ({ dataset }) => switchMode(dataset.importMode),
      '[data-action="choose-wordbook-json"]': ({ form }) => form.elements.jsonFile.click(),
      '[data-action="open-wordbook-prompt"]': () => prompts.openWordbookPrompt(draft.importMode),
      '[data-action="edit-wordbook-prompt"]': prompts.editWordbookPrompt,
      '[data-action="save-wordbook-prompt"]': prompts.saveWordbookPrompt,
      '[data-action="copy-wordbook-prompt"]': prompts.copyWordbookPrompt,
      '[data-action="close-wordbook-prompt"]': prompts.closeWordbookPrompt,
      '[data-action="edit-user-wordbook-import"]': () => (selection?.back ?? showSource)(),
      '[data-action="delete-user-wordbook-preview"]': (control) => preview?.deleteRow(control),
      '[data-action="toggle-complete-preview"]': (control) => preview?.toggleEditor(control),
      '[data-action="change-complete-preview-list"]': (control) => preview?.changeList(control),
      '[data-preview-page]': ({ dataset }) => preview?.turnTo(Number(dataset.previewPage)),
    }),
    handleInput: delegate({
      [`#${COMPOSER_FORM}`]: readSource,
      [`#${PREVIEW_FORM} .input`]: (control) => preview?.edit(control),
    }),
    handleChange: delegate({ [`#${COMPOSER_FORM} [type="file"]`]: readJsonFile }),
    handleSubmit: delegate({
      [`#${COMPOSER_FORM}`]: previewUserWordbookImport,
      [`#${PREVIEW_FORM}`]: saveUserWordbookPreview,
    }),
  };
}

/**
 * Null when the file cannot be read, or is in another encoding.
 * @param {File} file
 */
async function readUtf8(file) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(await file.arrayBuffer());
  } catch {
    return null;
  }
}
