// An item's detail page: its meanings and examples, and the tabs of what else is known about it.
import { closest, isEditable } from '../../lib/dom.js';
import { html, markupText, paint } from '../../lib/html.js';
import { studyItemCacheKey } from '../../lib/items.js';
import { normalizeItemStudyTabOrder } from '../../lib/settings.js';
import { emptyState, loadingState, meaningMarkup, tabs } from '../../ui/index.js';
import { advanceFooter, studyWord } from '../screen/word-heading.js';
import { exampleMarkup, examplesFor } from './examples.js';
import { shownMeaning } from './meanings.js';
import { TAB_LABELS } from './tab-labels.js';
import { nothingMarkup, REFERENCE_TABS } from './tabs.js';
import { collocationsOf } from './word-lists.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} Options
 * @property {HTMLElement} root
 * @property {() => AppState} getState
 * @property {() => void} saveState
 * @property {() => StudyItem | null} getCurrentItem
 * @property {(item: StudyItem) => ItemFacts} getFacts
 * @property {(item: StudyItem) => void} loadFacts
 * @property {() => ItemStudyJoins['notes']} getNotes
 * @property {NonNullable<ItemStudyJoins['senseMarkup']>} getSenseMarkup
 * @property {Parameters<typeof shownMeaning>[2]} rareMeanings
 * @property {(item: StudyItem) => Content} pronunciationMarkup
 * @property {(item: StudyItem) => Content} passesMarkup
 */

/** The choices of tab and of open lists are stored with the state, so only the latest are kept. */
const MAX_REMEMBERED_CHOICES = 200;

/** @param {Options} options */
export function create(options) {
  const { root, getState, getCurrentItem, getFacts, getNotes } = options;
  /** @type {Record<string, string>} What each part of the open page shows, by its selector. */
  let painted = {};

  /**
   * The tabs that have something to show, in the learner's order.
   * @param {StudyItem} item
   */
  function visibleTabs(item, facts = getFacts(item)) {
    const { settings, ui } = getState();
    return normalizeItemStudyTabOrder(settings.itemStudyTabOrder).flatMap((key) => {
      const label = key === 'synonyms' && facts.materials?.eligible ? '近义辨析' : TAB_LABELS[key];
      const expanded = Boolean(ui.itemStudyExpanded[`${studyItemCacheKey(item)}:${key}`]);
      const { availability, content } =
        key === 'notes'
          ? { availability: 'content', content: getNotes()?.markup(item) }
          : REFERENCE_TABS[key](item, facts, expanded);
      return content ? { key, label, content, loading: availability === 'loading' } : [];
    });
  }

  /** @param {StudyItem} item */
  function partsOf(item) {
    const facts = getFacts(item);
    const visible = visibleTabs(item, facts);
    const meaning = shownMeaning(item, facts.detail, options.rareMeanings);
    const page = {
      '.item-study-core': meaningMarkup(meaning, undefined, options.getSenseMarkup()),
      '.item-study-examples': examplesMarkup(item, facts),
    };
    // A tab that is still loading may turn out empty and go, and the examples above may still grow: the
    // tabs are shown once they will stay where they are, so that a click lands on the tab it was aimed at.
    if (visible.some(({ loading }) => loading)) {
      const parts = { ...page, '.item-study-tabs': pendingTabs(), '.item-study-panel': pendingPanel() };
      return { parts, activeTab: '' };
    }
    const active =
      visible.find(({ key }) => key === getState().ui.itemStudyTabs[item.contentId]) ?? visible.at(0);
    const items = visible.map(({ key, label }) => ({ value: key, label }));
    const parts = {
      ...page,
      '.item-study-tabs':
        active && tabs({ label: '词条资料', attribute: 'data-item-study-tab', items, current: active.key }),
      '.item-study-panel': active?.content ?? nothingMarkup(),
    };
    return { parts, activeTab: active?.key ?? '' };
  }

  /**
   * The whole page, which the caller is about to paint.
   * @param {StudyItem} item
   * @returns {Content}
   */
  function markup(item) {
    const { parts, activeTab } = partsOf(item);
    painted = Object.fromEntries(
      Object.entries(parts).map(([selector, part]) => [selector, markupText(part)]),
    );
    if (activeTab === 'notes') queueMicrotask(() => getNotes()?.load(item));
    const next = item.contentType === 'phrase' ? '下一词组' : '下一词';
    return html`<article class="study-card item-study" data-active-tab="${activeTab}">
      <div class="study-face">
        <header class="item-study-header">
          ${studyWord(item.word)}${options.pronunciationMarkup(item)}${options.passesMarkup(item)}
        </header>
        <div class="item-study-core" data-scroll>${parts['.item-study-core']}</div>
      </div>
      <div class="study-side">
        <div class="item-study-examples" data-scroll>${parts['.item-study-examples']}</div>
        <div class="item-study-tabs">${parts['.item-study-tabs']}</div>
        <div class="item-study-panel" role="tabpanel">${parts['.item-study-panel']}</div>
        ${advanceFooter(getState().study.previewOnly ? '完成查看' : next, 'next-study-item')}
      </div>
    </article>`;
  }

  /**
   * Repaints those parts of the open page that have changed.
   * @returns {void}
   */
  function refresh() {
    const [page, item] = [root.querySelector('.item-study'), getCurrentItem()];
    if (!(page instanceof HTMLElement) || !item) return;
    const { parts, activeTab } = partsOf(item);
    const tabChanged = page.dataset.activeTab !== activeTab;
    page.dataset.activeTab = activeTab;

    for (const [selector, part] of Object.entries(parts)) {
      const element = page.querySelector(selector);
      const isTyping = element?.contains(document.activeElement) && isEditable(document.activeElement);
      if (!element || painted[selector] === markupText(part) || (isTyping && !tabChanged)) continue;
      painted[selector] = markupText(part);
      repaintKeepingFocus(element, part);
    }
    if (!tabChanged) return;
    page.querySelector('.item-study-panel')?.scrollTo(0, 0);
    if (activeTab === 'notes') getNotes()?.load(item);
  }

  /**
   * @param {StudyItem} item
   * @param {string} tab
   */
  function selectTab(item, tab) {
    const { ui } = getState();
    ui.itemStudyTabs = withLatest(ui.itemStudyTabs, item.contentId, tab);
  }

  /**
   * True when it was a tab, or a list's "查看全部".
   * @param {EventTarget | null} target
   * @returns {boolean}
   */
  function handleClick(target) {
    const control = closest(target, '[data-item-study-tab], [data-item-study-expand]');
    const item = control && getCurrentItem();
    if (!control || !item) return false;
    const { ui } = getState();
    const { itemStudyTab, itemStudyExpand } = control.dataset;
    const list = `${studyItemCacheKey(item)}:${itemStudyExpand}`;
    if (itemStudyTab) selectTab(item, itemStudyTab);
    else ui.itemStudyExpanded = withLatest(ui.itemStudyExpanded, list, !ui.itemStudyExpanded[list]);
    options.saveState();
    refresh();
    return true;
  }

  /**
   * The little that is shown of an option during feedback.
   * @param {StudyItem} item
   */
  function digest(item) {
    const facts = getFacts(item);
    return {
      example: examplesFor(item, facts).slice(0, 1).map(exampleMarkup),
      collocations: collocationsOf(item, facts),
    };
  }

  /**
   * What the teaching guide prints of an item.
   * @param {StudyItem} item
   */
  function reference(item) {
    const facts = getFacts(item);
    return {
      meaning: shownMeaning(item, facts.detail, options.rareMeanings),
      roots: facts.relations?.entry?.roots,
      examples: examplesFor(item, facts),
    };
  }

  return Object.freeze({
    reference,
    markup,
    refresh,
    visibleTabs,
    selectTab,
    handleClick,
    digest,
    load: options.loadFacts,
  });
}

/**
 * @param {StudyItem} item
 * @param {ItemFacts} facts
 * @returns {Content}
 */
function examplesMarkup(item, facts) {
  const examples = examplesFor(item, facts);
  if (examples.length) return examples.map(exampleMarkup);
  if (facts.detailStatus === 'loading') return null;
  return emptyState(item.contentType === 'word' && !item.completeEntry ? '暂无该层级例句' : '暂无例句', {
    compact: true,
  });
}

/** Holds the place of the tabs, at their height, while what they show is read. */
function pendingTabs() {
  return html`<div class="tabs item-study-tabs-pending" aria-hidden="true"></div>`;
}

function pendingPanel() {
  return loadingState('正在读取词条资料…', { compact: true });
}

/**
 * @param {Element} element
 * @param {Content} content
 */
function repaintKeepingFocus(element, content) {
  const buttons = () => [...element.querySelectorAll('button')];
  const focused = buttons().find((button) => button === document.activeElement);
  paint(element, content);
  if (focused)
    buttons()
      .find(({ dataset }) => JSON.stringify(dataset) === JSON.stringify(focused.dataset))
      ?.focus();
}

/**
 * @template T
 * @param {Record<string, T>} choices
 * @param {string} key
 * @param {T} value
 * @returns {Record<string, T>}
 */
function withLatest(choices, key, value) {
  const others = Object.entries(choices).filter(([other]) => other !== key);
  return { ...Object.fromEntries(others.slice(1 - MAX_REMEMBERED_CHOICES)), [key]: value };
}
