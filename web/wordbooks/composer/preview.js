import { closest, find } from '../../lib/dom.js';
import { paint } from '../../lib/html.js';
import { randomEventId } from '../../lib/ids.js';
import { openModal } from '../../lib/modal.js';
import { normalizeVocabularyText } from '../../lib/vocabulary-text.js';
import { changeEntryList, setEntryField } from './entry-editor.js';
import { ROWS_PER_PAGE, associationNote, previewRows, previewSheet, previewSummary } from './preview-view.js';

/** @import { DraftItem, UserWordbookDraft } from './draft.js' */
/** @typedef {HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement} Control */

/**
 * The sheet in which a draft's items are checked. Every edit goes straight into the draft.
 * @param {{ model: WordbookModel, toast: App['toast'] }} options
 * @param {UserWordbookDraft} draft
 */
export function openPreview({ model, toast }, draft) {
  /** @type {import('./preview-view.js').Preview} */
  const view = { draft, model, page: 0, expanded: null };
  const modal = openModal(previewSheet(view), { kind: 'wordbook-preview' });
  let edited = false;

  function contentChanged() {
    edited = true;
    draft.requestId = randomEventId();
  }

  /** @param {HTMLElement} control */
  function rowOf(control) {
    const element = /** @type {HTMLElement} */ (closest(control, '[data-row]'));
    const index = Number(element.dataset.row);
    return { element, index, item: draft.items[index] };
  }

  /**
   * @param {number} index the row to show
   * @param {string} [focus] a control of that row
   */
  function showRow(index, focus = '[data-field="english"]') {
    view.page = Math.floor(index / ROWS_PER_PAGE);
    paint(find(modal, '[data-preview-rows]'), previewRows(view));
    find(modal, '[data-preview-summary]').textContent = previewSummary(draft);
    find(modal, `[data-row="${index}"] ${focus}`).focus();
  }

  /** @param {Control} control */
  function edit(control) {
    if (control.name === 'title') {
      draft.title = control.value;
      draft.requestId = randomEventId();
      return;
    }
    const { element, item } = rowOf(control);
    if (control.dataset.field === 'target') {
      item.target = item.candidates.find(({ targetId }) => targetId === control.value) ?? null;
    } else {
      editWording(item, control);
      contentChanged();
    }
    Object.assign(find(element, '[data-field="target"]'), { value: item.target?.targetId ?? '' });
    find(element, '[data-row-note]').textContent = associationNote(item);
    if (item.completeEntry) find(element, '[data-row-meaning]').textContent = item.meaningZh;
    find(modal, '[data-preview-summary]').textContent = previewSummary(draft);
  }

  /**
   * @param {DraftItem} item
   * @param {Control} control
   */
  function editWording(item, { value, dataset: { field, path } }) {
    const entry = item.completeEntry;
    if (field === 'meaning') item.meaningZh = value;
    if (field === 'english') item.inputText = value;
    if (entry) {
      setEntryField(entry, path ?? 'display', value);
      item.meaningZh = model.learningMeaningOf(entry);
    }
    // The match was found for another text, and may not hold for this one.
    const isHeadword = field === 'english' || path === 'lemma';
    if (isHeadword && normalizeVocabularyText(value) !== item.normalizedText) item.target = null;
  }

  /** @param {HTMLElement} control */
  function deleteRow(control) {
    if (draft.items.length === 1) return toast('至少保留一个词条');
    const { index } = rowOf(control);
    draft.items.splice(index, 1);
    contentChanged();
    showRow(Math.min(index, draft.items.length - 1), '[data-action="delete-user-wordbook-preview"]');
  }

  /** @param {HTMLElement} control */
  function toggleEditor(control) {
    const { index, item } = rowOf(control);
    view.expanded = view.expanded === item ? null : item;
    showRow(index, '[data-action="toggle-complete-preview"]');
  }

  /** @param {HTMLElement} control */
  function changeList(control) {
    const { index, item } = rowOf(control);
    const { list = '', remove } = control.dataset;
    if (!item.completeEntry) return;
    const refusal = changeEntryList(
      item.completeEntry,
      list,
      remove ? Number(remove) : null,
      model.COMPLETE_VOCABULARY_LIST_LIMITS,
    );
    if (refusal) return toast(refusal);
    item.meaningZh = model.learningMeaningOf(item.completeEntry);
    contentChanged();
    showRow(index, `[data-list="${list}"]:not([data-remove])`);
  }

  /** @param {number} index Brings a row that needs attention into view. */
  function reveal(index) {
    const item = draft.items[index];
    view.expanded = item;
    showRow(index, item.completeEntry || !item.inputText.trim() ? undefined : '[data-field="meaning"]');
  }

  return {
    modal,
    edit,
    deleteRow,
    toggleEditor,
    changeList,
    reveal,
    wasEdited: () => edited,
    /** @param {number} page */
    turnTo: (page) => showRow(page * ROWS_PER_PAGE),
  };
}
