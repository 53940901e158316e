import { delegate } from '../../lib/delegate.js';
import { closest, findAll } from '../../lib/dom.js';
import { paint } from '../../lib/html.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { page } from '../../ui/index.js';
import { libraryUnavailable } from '../library/notices.js';
import { matchesSearch, statusTest } from './quick-filters.js';
import { installQuickSwipe } from './quick-swipe.js';
import { quickPage } from './quick-view.js';
import { pageOf } from './rows.js';

/**
 * @typedef {object} QuickSource A list to screen, and whose records it is judged by.
 * @property {string} title
 * @property {readonly StudyItem[]} items
 * @property {(item: StudyItem) => ProgressRecord | null} progressFor
 * @property {(item: StudyItem) => boolean} isMastered
 * @property {(item: StudyItem) => unknown} toggleMastered
 */

const ITEMS_PER_PAGE = 30;

/**
 * The list for browsing a book and marking what is known already.
 * @param {App} app
 */
export function installQuickList(app) {
  /** @type {(() => QuickSource | null)[]} The first that gives a list replaces the current book. */
  const sources = [];
  /** @type {((item: StudyItem) => import('../../lib/html.js').Content)[]} What other areas add to each row. */
  const rowControls = [];
  /** @type {{ studyContext: string, keys: Set<string> } | null} The items that the assistant was asked for. */
  let restriction = null;

  /** @param {readonly StudyItem[] | null} items Shows only these until the learner leaves the list. */
  function restrictTo(items) {
    restriction = items && {
      studyContext: app.book.currentStudyContextKey(),
      keys: new Set(items.map(studyItemCacheKey)),
    };
    if (items) Object.assign(app.state.quick, { search: '', filter: 'all', page: 0 });
  }

  /** @returns {readonly StudyItem[]} */
  function listedItems() {
    if (restriction?.studyContext !== app.book.currentStudyContextKey()) return app.book.words();
    const { keys } = restriction;
    return app.book.words().filter((item) => keys.has(studyItemCacheKey(item)));
  }

  /** @returns {QuickSource} */
  function bookSource() {
    return {
      title: app.book.currentBookTitle(),
      items: listedItems(),
      progressFor: app.progress.progressFor,
      isMastered: app.marks.isManualMastered,
      toggleMastered(item) {
        const mastered = app.marks.toggleManualMaster(item);
        app.toast(mastered ? '已掌握，不再安排学习或复习' : '已取消掌握，恢复原学习进度');
      },
    };
  }

  const borrowedSource = () => sources.map((offer) => offer()).find(Boolean);
  const source = () => borrowedSource() ?? bookSource();

  function render() {
    if (!app.library.isReady() && !borrowedSource()) {
      paint(app.root, page({ title: '快速筛词' }, libraryUnavailable(app.library.condition)));
      return;
    }
    const { quick, settings } = app.state;
    const { title, items, progressFor, isMastered } = source();
    const hasStatus = statusTest(quick.filter, app.processedStudyDay());
    const matching = items.filter(
      (item) => matchesSearch(item, quick.search) && hasStatus(progressFor(item)),
    );
    const { page: pageIndex, pageCount, shown } = pageOf(matching, quick.page, ITEMS_PER_PAGE);
    quick.page = pageIndex;

    const ofPhrases = items.length > 0 && items.every(({ contentType }) => contentType === 'phrase');
    /** @param {StudyItem} item */
    const extraControls = (item) => rowControls.map((control) => control(item));
    const model = { title, ofPhrases, quick, pageCount, shown, isMastered, extraControls };
    paint(app.root, quickPage({ ...model, accent: settings.accent, total: matching.length }));
  }

  /** @param {Partial<QuickState>} changes */
  function update(changes) {
    Object.assign(app.state.quick, changes);
    app.saveState();
    app.render();
  }

  /** @param {number} pageIndex */
  function turnTo(pageIndex) {
    update({ page: pageIndex, openActionKey: null });
    requestAnimationFrame(() => window.scrollTo(0, 0));
  }

  /** @param {string | null} key Changed in place, so that the strip slides and a pressed button survives. */
  function setOpenKey(key) {
    if (app.state.quick.openActionKey === key) return;
    app.state.quick.openActionKey = key;
    app.saveState();
    for (const row of findAll(app.root, '[data-quick-row]')) {
      const open = row.classList.toggle('is-open', row.dataset.quickRow === key);
      row.querySelector('.quick-row-actions')?.toggleAttribute('inert', !open);
      row.querySelector('[data-action="quick-actions"]')?.setAttribute('aria-pressed', String(open));
    }
  }

  /** @param {string} key */
  const toggleStrip = (key) => setOpenKey(app.state.quick.openActionKey === key ? null : key);

  /**
   * A click handler for a row's button.
   * @param {(item: StudyItem) => unknown} act
   * @returns {(button: HTMLElement) => unknown}
   */
  function onItem(act) {
    return ({ dataset }) => {
      const item = source().items.find((candidate) => studyItemCacheKey(candidate) === dataset.item);
      return item && act(item);
    };
  }

  /** @param {StudyItem} item */
  async function toggleMastered(item) {
    if (app.isGuestMode()) return app.showGuestLoginPrompt();
    await source().toggleMastered(item);
    app.render();
  }

  /** @param {string} key */
  function toggleMeaning(key) {
    const { [key]: wasRevealed, ...others } = app.state.quick.revealed;
    update({ revealed: wasRevealed ? others : { ...others, [key]: true } });
  }

  /** @param {HTMLInputElement} field */
  function jumpToTypedPage(field) {
    const typed = /^\s*-?\d+\s*$/.test(field.value) ? Number(field.value) - 1 : app.state.quick.page;
    if (typed === app.state.quick.page) field.value = String(typed + 1);
    else turnTo(typed);
  }

  /** @param {KeyboardEvent} event */
  function handleRowKey(event) {
    const key = event.target instanceof HTMLElement && event.target.dataset.quickRow;
    if (!key || !['ArrowLeft', 'ArrowRight', 'Enter', ' '].includes(event.key)) return false;
    event.preventDefault();
    if (event.key.startsWith('Arrow')) setOpenKey(event.key === 'ArrowLeft' ? key : null);
    else toggleStrip(key);
    return true;
  }

  const { click, input, keydown } = app.dispatch;
  app.screens.add('quick', render);
  app.on.navigating.add(({ to }) => to !== 'quick' && restrictTo(null));
  click.add(
    'quick-swipe-guard',
    installQuickSwipe({ root: app.root, openKey: () => app.state.quick.openActionKey, setOpenKey }),
  );
  click.add('quick-search', delegate({ '[data-action="quick-search"]': app.render }));
  click.add(
    'quick-list',
    delegate({
      '[data-quick-filter]': ({ dataset }) => update({ filter: dataset.quickFilter, page: 0 }),
      '[data-quick-page]': ({ dataset }) => turnTo(Number(dataset.quickPage)),
      '[data-action="quick-reveal"]': ({ dataset }) => toggleMeaning(dataset.item),
      '[data-action="quick-actions"]': ({ dataset }) => toggleStrip(dataset.item),
      '[data-action="quick-toggle-master"]': onItem(toggleMastered),
    }),
  );
  input.add(
    'quick-search',
    delegate({
      '[data-quick-search]': ({ value }) => {
        Object.assign(app.state.quick, { search: value, page: 0 });
        app.saveState();
      },
    }),
  );
  keydown.add(
    'quick-page',
    ({ key, target }) => key === 'Enter' && closest(target, '[data-quick-page-input]')?.blur(),
  );
  keydown.add(
    'quick-search',
    ({ key, target }) => key === 'Enter' && closest(target, '[data-quick-search]') && app.render(),
  );
  keydown.add('quick-row', handleRowKey);
  // "change" comes only after an edit, and not when a repaint takes the field away.
  app.root.addEventListener(
    'change',
    delegate({ '[data-quick-page-input]': (field) => queueMicrotask(() => jumpToTypedPage(field)) }),
  );

  return { sources, rowControls, onItem, restrictTo };
}
