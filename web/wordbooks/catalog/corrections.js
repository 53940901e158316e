import { formatTime } from '../../lib/dates.js';
import { fieldValue, find } from '../../lib/dom.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import {
  IDEOGRAPH,
  LONGEST_VOCABULARY_MEANING,
  LONGEST_VOCABULARY_TEXT,
  isEnglishTerm,
  normalizeVocabularyDisplay,
  normalizeVocabularyText,
} from '../../lib/vocabulary-text.js';
import {
  button,
  formActions,
  input,
  listGroup,
  listRow,
  loadingState,
  notice,
  sheet,
  showFormError,
  textarea,
  whileFormWaits,
} from '../../ui/index.js';

/** @import { Row } from '../model/types.js' */

const FORM = 'userWordbookCorrectionForm';

/**
 * The owner changes an item's wording. It stays the same item, with the same learning history.
 * @param {App} app
 * @param {object} parts
 * @param {ReturnType<typeof import('./revisions.js').createRevisions>} parts.revisions
 * @param {ReturnType<typeof import('./open-book.js').createOpenBook>} parts.openBook
 * @param {ReturnType<typeof import('./book-list.js').createBookList>} parts.bookList
 */
export function createCorrections(app, { revisions, openBook, bookList }) {
  /** @type {{ item: StudyItem, modal: HTMLElement, isCurrent: () => boolean } | null} */
  let editing = null;

  /** @param {StudyItem | null | undefined} item */
  function canCorrectUserWordbookItem(item) {
    if (!(item?.revisionItemId && item.userEntryId && item.userWordbookId && item.revisionId)) return false;
    const book = bookList.userWordbookById(item.userWordbookId, null, item.revisionId);
    return (book?.owner_id ?? item.userWordbookOwnerId) === app.getOwnerId();
  }

  /** @param {StudyItem | null | undefined} item */
  async function showUserWordbookCorrectionEditor(item) {
    if (!item || !canCorrectUserWordbookItem(item)) return app.toast('只有自建词书的创建者可以编辑');
    const modal = openModal(editorSheet(item));
    editing = { item, modal, isCurrent: app.fence() };
    const history = await app.cloud
      .getUserWordbookItemCorrections(String(item.revisionItemId))
      .then(historyView, (error) => notice(`历史记录读取失败：${errorMessage(error)}`, { tone: 'warning' }));
    if (isOwnedModalCurrent(modal)) paint(find(modal, '[data-correction-history]'), history);
  }

  /** @param {HTMLFormElement} form */
  async function saveUserWordbookCorrection(form) {
    const request = editing;
    if (!request?.isCurrent() || !request.modal.contains(form))
      return showFormError(form, '词条已失效，请重新打开');
    const english = normalizeVocabularyDisplay(fieldValue(form, 'english'));
    const meaning = fieldValue(form, 'meaning').trim();
    // A complete entry's display text may hold commas, and must stay correctable.
    if (!isEnglishTerm(english.replaceAll(',', ' ')))
      return showFormError(form, '请填写正确的英文单词或词组');
    if (!IDEOGRAPH.test(meaning)) return showFormError(form, '请填写中文释义');

    try {
      const save = () =>
        app.cloud.correctUserWordbookItem(String(request.item.revisionItemId), english, meaning);
      const correction = await whileFormWaits(form, '正在保存...', save);
      if (!request.isCurrent()) return;
      applyCorrection(request.item, correction);
      closeOwnedModal(request.modal);
      app.render();
      app.toast('词条已更新，学习记录保持不变');
    } catch (error) {
      showFormError(form, `保存失败：${errorMessage(error)}`);
    }
  }

  /**
   * Puts the answer of `correctUserWordbookItem` wherever this device holds the item.
   * @param {StudyItem} item
   * @param {Row} correction
   */
  function applyCorrection(item, { display_text, meaning_zh, correction_id, correction_no, corrected_at }) {
    const cache = revisions.readUserWordbookCache(String(item.revisionId));
    const row = cache?.items.find(({ revision_item_id: id }) => id === item.revisionItemId);
    if (Math.max(row?.correction_count ?? 0, item.correctionCount ?? 0) > correction_no) return;
    if (cache && row) {
      row.original_display_text ??= row.display_text;
      row.original_meaning_zh ??= row.meaning_zh;
      Object.assign(row, {
        display_text,
        meaning_zh,
        correction_id,
        correction_count: correction_no,
        corrected_at,
      });
      revisions.saveUserWordbookCache(cache.source, cache.items);
    }

    /** @type {StudyItem} */
    const corrected = {
      ...item,
      word: display_text,
      rawWord: display_text,
      normalizedLemma: normalizeVocabularyText(display_text),
      meaning: meaning_zh,
      userMeaningZh: meaning_zh,
      correctionId: correction_id,
      correctionCount: correction_no,
      correctedAt: corrected_at,
    };
    openBook.replaceItem(corrected);
    app.studyItems.cacheStudyItems([corrected]).catch(warn('Study item caching failed'));
    if (app.book.ownBook()?.revisionId === item.revisionId && app.library.isReady()) {
      app.library.installItems(
        app.book.words().map((other) => (other.revisionItemId === item.revisionItemId ? corrected : other)),
      );
    }
    app.saveState();
  }

  return {
    canCorrectUserWordbookItem,
    showUserWordbookCorrectionEditor,
    saveUserWordbookCorrection,
    applyCorrection,
  };
}

/** @param {StudyItem} item */
function editorSheet({ word, meaning }) {
  return sheet(
    {
      title: '编辑词条',
      subtitle: '保存后仍是同一个词条，现有学习记录不会改变。',
      actions: formActions(FORM, '保存', button('取消', { action: 'modal-close' })),
    },
    html`
      <form id="${FORM}" class="stack" novalidate>
        ${input({ label: '英文', name: 'english', value: word, attrs: { maxlength: LONGEST_VOCABULARY_TEXT, lang: 'en' } })}
        ${textarea({ label: '中文释义', name: 'meaning', value: meaning, rows: 3, attrs: { maxlength: LONGEST_VOCABULARY_MEANING } })}
      </form>
      <div data-correction-history>${loadingState('正在读取历史记录...', { compact: true })}</div>
    `,
  );
}

/** @param {Row} history */
function historyView({ original, corrections }) {
  /** @type {(wording: Row, value: string) => import('../../lib/html.js').Content} */
  const row = (wording, value) =>
    listRow({ title: wording.display_text, subtitle: wording.meaning_zh, value });
  return listGroup(
    { title: corrections.length ? '纠错记录' : '还没有纠错记录' },
    corrections.map((/** @type {Row} */ each) =>
      row(each, `第 ${each.correction_no} 次 · ${formatTime(each.corrected_at)}`),
    ),
    row(original, '最初导入'),
  );
}
