// One opening of the lookup: its field, its history and its results.
import { createRequestCounter } from '../../lib/async.js';
import { delegate } from '../../lib/delegate.js';
import { find, findAll } from '../../lib/dom.js';
import { errorMessage, serverErrorMessage } from '../../lib/errors.js';
import { createElement, markupText, paint } from '../../lib/html.js';
import { errorState } from '../../ui/index.js';
import { hintMarkup, historyMarkup, LONGEST_QUERY, overlayMarkup, resultsMarkup } from './overlay-view.js';
import { createSteadyResults, rowIdentity } from './steady-results.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { DictionarySearch, SearchResponse } from '../search/dictionary-search.js' */

/**
 * @typedef {object} OverlayOptions
 * @property {DictionarySearch['searchGlobalDictionary']} onSearch
 * @property {(hit: SearchHit, stillCurrent: () => boolean) => Promise<boolean>} onOpen
 * @property {() => string} getOwnerId
 */

const TYPING_DELAY_MS = 240;
const FOCUS_DELAY_MS = 80;

/**
 * @param {OverlayOptions & { history: ReturnType<typeof import('./history.js').openHistory>, onClose: () => void }} options
 */
export function createOverlay({ onSearch, onOpen, getOwnerId, history, onClose }) {
  const element = createElement(overlayMarkup());
  const field = /** @type {HTMLInputElement} */ (find(element, 'input'));
  const [historyRow, statusLine, list] = ['history', 'status', 'results'].map((part) =>
    find(element, `.lookup-${part}`),
  );
  const openRequests = createRequestCounter();
  const isOwners = () => getOwnerId() === history.ownerId;
  let search = new AbortController();
  /** @type {SearchHit[]} */
  let rows = [];
  let searchStatus = '';
  let paintedList = '';
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let typingTimer;

  const paintHistory = () => paint(historyRow, historyMarkup(history.entries()));

  /** @param {string} text */
  function showStatus(text, isError = false) {
    statusLine.textContent = text;
    statusLine.classList.toggle('is-error', isError);
  }

  /** @param {Content} content */
  function paintList(content) {
    if (markupText(content) === paintedList) return;
    const focused = findAll(list, ':focus')[0]?.dataset.lookupResult;
    paintedList = markupText(content);
    paint(list, content);
    if (focused) (resultButtons().find((row) => row.dataset.lookupResult === focused) ?? field).focus();
  }

  const resultButtons = () => findAll(list, '[data-lookup-result]');

  function stopSearching() {
    clearTimeout(typingTimer);
    search.abort();
  }

  async function runSearch() {
    stopSearching();
    const { signal } = (search = new AbortController());
    const query = field.value.trim();
    showStatus((searchStatus = query && '正在全词库查找…'));
    if (!query) return paintList(hintMarkup());

    const arrange = createSteadyResults();
    let answers = 0;
    /** @param {SearchResponse} response */
    function show(response) {
      if (signal.aborted || !isOwners()) return;
      rows = arrange(response.results);
      paintList(resultsMarkup(rows));
      if (answers++ === 0) list.scrollTop = 0;
      showStatus((searchStatus = statusOf(response)));
    }

    try {
      const first = await onSearch(query, { streamLocal: true, onUpdate: show, signal });
      // A quick second source may have overtaken the first answer.
      if (answers === 0) show(first);
      if (first.followUp) show(await first.followUp);
    } catch (error) {
      if (signal.aborted) return undefined;
      paintList(errorState('暂时无法查词', { icon: 'cloud-off' }));
      showStatus(serverErrorMessage(error, '请检查网络后重试'), true);
    }
    return undefined;
  }

  /**
   * @param {SearchHit | undefined} hit
   * @param {HTMLButtonElement} control
   */
  async function openHit(hit, control) {
    if (!hit || !isOwners()) return;
    const isLatest = openRequests.begin();
    control.disabled = true;
    showStatus('正在打开词条详情…');
    try {
      const opened = await onOpen(hit, () => isLatest() && isOwners() && element.isConnected);
      if (isLatest()) showStatus(searchStatus);
      if (!opened || !isOwners()) return;
      history.add(hit);
      paintHistory();
      if (element.isConnected) onClose();
    } catch (error) {
      if (isLatest()) showStatus(errorMessage(error, '词条详情打开失败'), true);
    } finally {
      control.disabled = false;
    }
  }

  /** @param {HTMLElement} control */
  function forget({ dataset }) {
    history.remove(history.entries()[Number(dataset.lookupHistoryRemove)]);
    paintHistory();
    field.focus();
  }

  /** @param {KeyboardEvent} event */
  function moveWithArrows(event) {
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (!step || event.isComposing) return;
    event.preventDefault();
    const stops = [field, ...resultButtons()];
    stops[stops.findIndex((stop) => stop === event.target) + step]?.focus();
  }

  const handleClick = delegate({
    '[data-global-lookup-close]': onClose,
    '[data-lookup-history-remove]': forget,
    '[data-lookup-history]': (control) => openHit(history.entries()[control.dataset.lookupHistory], control),
    '[data-lookup-result]': (control) =>
      openHit(
        rows.find((hit) => rowIdentity(hit) === control.dataset.lookupResult),
        control,
      ),
  });

  // Selecting text in the sheet and letting go outside it also clicks the backdrop.
  let pressedInside = false;
  element.addEventListener('pointerdown', ({ target }) => (pressedInside = target !== element));
  element.addEventListener('click', (event) =>
    event.target === element ? pressedInside || onClose() : handleClick(event),
  );
  element.addEventListener('keydown', moveWithArrows);
  element.addEventListener('submit', runSearch);
  field.addEventListener('input', () => {
    stopSearching();
    typingTimer = setTimeout(runSearch, TYPING_DELAY_MS);
  });

  return {
    isOwners,

    /** @param {string} initialQuery */
    start(initialQuery) {
      field.value = initialQuery.trim().slice(0, LONGEST_QUERY);
      const query = field.value;
      paintHistory();
      document.body.append(element);
      field.focus();
      runSearch();
      setTimeout(() => {
        // The click or the touch that opened the lookup may have taken the focus back.
        if (!element.contains(document.activeElement)) field.focus();
        if (query && field.value === query) field.select();
      }, FOCUS_DELAY_MS);
    },

    /** Returns the function that shows it again as it was. */
    hide() {
      const { scrollTop } = list;
      element.remove();
      return () => {
        document.body.append(element);
        list.scrollTop = scrollTop;
        field.focus();
      };
    },

    dispose() {
      stopSearching();
      element.remove();
    },
  };
}

/** @param {SearchResponse} response */
function statusOf({ results, pending, offline }) {
  if (pending) return `已找到 ${results.length} 条，正在补充…`;
  if (offline) return '当前为离线结果；联网后可查全部词库';
  return results.length ? `${results.length} 条结果` : '';
}
