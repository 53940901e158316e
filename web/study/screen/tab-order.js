import { closest, find, findAll } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { openModal } from '../../lib/modal.js';
import { normalizeItemStudyTabOrder } from '../../lib/settings.js';
import { appIcon, sheet } from '../../ui/index.js';
import { TAB_LABELS } from '../detail/tab-labels.js';

const ROW = '[data-study-order]';
const DRAG_THRESHOLD_PX = 5;

/**
 * The sheet in which the learner orders the detail page's tabs. Returns how to open it.
 * @param {App} app
 */
export function installTabOrder(app) {
  const storedOrder = () => normalizeItemStudyTabOrder(app.state.settings.itemStudyTabOrder);

  /** @param {HTMLElement} list */
  function commit(list) {
    const order = normalizeItemStudyTabOrder(findAll(list, ROW).map(({ dataset }) => dataset.studyOrder));
    if (order.join() === storedOrder().join()) return;
    app.state.settings.itemStudyTabOrder = order;
    app.saveSettings();
    app.render();
  }

  /**
   * @param {HTMLElement} list
   * @param {PointerEvent} press
   */
  function drag(list, press) {
    const row = closest(press.target, ROW);
    if (!row || press.button !== 0) return;
    const [before, isSameAccount, listening] = [findAll(list, ROW), app.fence(), new AbortController()];

    /** @param {PointerEvent} event */
    const follow = ({ clientY }) => {
      if (Math.abs(clientY - press.clientY) >= DRAG_THRESHOLD_PX) row.classList.add('is-dragged');
      if (!row.classList.contains('is-dragged')) return;
      const next = findAll(list, ROW).find((other) => other !== row && middleOf(other) > clientY) ?? null;
      if (row.nextElementSibling !== next) list.insertBefore(row, next);
    };
    /** @param {PointerEvent} event */
    const finish = ({ type }) => {
      listening.abort();
      row.classList.remove('is-dragged');
      if (type === 'pointerup' && isSameAccount()) commit(list);
      else list.append(...before);
    };

    const { signal } = listening;
    document.addEventListener('pointermove', follow, { signal });
    document.addEventListener('pointerup', finish, { signal });
    document.addEventListener('pointercancel', finish, { signal });
  }

  app.dispatch.keydown.add('study-order', (event) => {
    const row = closest(event.target, ROW);
    if (!row?.parentElement || !['ArrowUp', 'ArrowDown'].includes(event.key)) return false;
    event.preventDefault();
    // The neighbour moves, so that the row keeps the focus.
    if (event.key === 'ArrowUp') row.after(row.previousElementSibling ?? '');
    else row.before(row.nextElementSibling ?? '');
    commit(row.parentElement);
    return true;
  });

  return function showTabOrder() {
    const rows = storedOrder().map(
      (tab) => html`<li data-study-order="${tab}" tabindex="0">${TAB_LABELS[tab]}${appIcon('grip')}</li>`,
    );
    const heading = { title: '知识点排序', subtitle: '拖动上下排序，越靠上越靠左' };
    const modal = openModal(sheet({ ...heading, size: 'small' }, html`<ol class="study-order">${rows}</ol>`));
    const list = find(modal, '.study-order');
    list.addEventListener('pointerdown', (event) => drag(list, event));
  };
}

/** @param {HTMLElement} element */
function middleOf(element) {
  const { top, height } = element.getBoundingClientRect();
  return top + height / 2;
}
