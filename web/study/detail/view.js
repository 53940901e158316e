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
  /** @type {{ item: string, tabs: Set<string> }} The tabs that the open item's page has shown. */
  let shown = { item: '', tabs: new Set() };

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

  /**
   * The tabs shown on the open page. Each shows its own state at once: one still loading or failed says
   * so. One that turns out empty stays until another item is opened, so that no tab moves under a click
   * aimed at it.
   * @param {StudyItem} item
   * @param {ItemFacts} facts
   */
  function shownTabs(item, facts) {
    const key = studyItemCacheKey(item);
    if (shown.item !== key) shown = { item: key, tabs: new Set() };
    const visible = new Map(visibleTabs(item, facts).map((tab) => [tab.key, tab]));
    const { settings } = getState();
    const tabsNow = normalizeItemStudyTabOrder(settings.itemStudyTabOrder).flatMap((key) => {
      const tab = visible.get(key);
      if (tab) return { ...tab, empty: false };
      if (!shown.tabs.has(key)) return [];
      const label = key === 'synonyms' && facts.materials?.eligible ? '近义辨析' : TAB_LABELS[key];
      return { key, label, content: nothingMarkup(), loading: false, empty: true };
    });
    for (const { key } of tabsNow) shown.tabs.add(key);
    return tabsNow;
  }

  /** @param {StudyItem} item */
  function partsOf(item) {
    const facts = getFacts(item);
    const visible = shownTabs(item, facts);
    const meaning = shownMeaning(item, facts.detail, options.rareMeanings);
    const chosen = visible.find(({ key }) => key === getState().ui.itemStudyTabs[item.contentId]);
    const active = chosen ?? visible.find(({ empty }) => !empty) ?? visible.at(0);
    const items = visible.map(({ key, label }) => ({ value: key, label }));
    const parts = {
      '.item-study-core': meaningMarkup(meaning, undefined, options.getSenseMarkup()),
      '.item-study-examples': examplesMarkup(item, facts),
      '.item-study-tabs':
        active && tabs({ label: '词条资料', attribute: 'data-item-study-tab', items, current: active.key }),
      '.item-study-panel': active?.content ?? nothingMarkup(),
    };
    return { parts, activeTab: active?.key ?? '', facts };
  }

  /**
   * The whole page, which the caller is about to paint.
   * @param {StudyItem} item
   * @returns {Content}
   */
  function markup(item) {
    const { parts, activeTab, facts } = partsOf(item);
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
        <div class="item-study-examples ${examplesMayGrow(facts) && 'is-reserved'}" data-scroll>
          ${parts['.item-study-examples']}
        </div>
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
  if (facts.detailStatus === 'loading') return loadingState('正在读取例句…', { compact: true });
  if (facts.detailStatus === 'error') return emptyState('例句读取失败', { compact: true });
  return emptyState(item.contentType === 'word' && !item.completeEntry ? '暂无该层级例句' : '暂无例句', {
    compact: true,
  });
}

/**
 * Examples still on their way take the room of the most that can come, so that the tabs below them stay
 * where they are. Those already on the device take what they need.
 * @param {ItemFacts} facts
 */
function examplesMayGrow({ detailStatus, materials }) {
  const materialsPending = materials?.eligible && ['idle', 'loading'].includes(materials.status);
  return detailStatus === 'loading' || Boolean(materialsPending);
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
