import { closest } from '../../lib/dom.js';

const DRAG_THRESHOLD_PX = 6;
const HORIZONTAL_RATIO = 1.1;
const OPENING_DRAG_PX = 30;
const STRIP_WIDTH_PX = 112;

/**
 * Opens a row's action strip when the row is dragged to the left.
 * @param {object} options
 * @param {HTMLElement} options.root
 * @param {() => string | null} options.openKey
 * @param {(key: string | null) => void} options.setOpenKey
 * @returns {() => boolean} whether the click that is arriving merely ends a drag
 */
export function installQuickSwipe({ root, openKey, setOpenKey }) {
  /** @type {{ row: HTMLElement, x: number, y: number, moved: number | null } | null} */
  let drag = null;
  let dragEnded = false;

  root.addEventListener('pointerdown', (event) => {
    const row = closest(event.target, '[data-quick-row]');
    dragEnded = false;
    if (!row || event.button !== 0) return;
    if (openKey() !== row.dataset.quickRow) setOpenKey(null);
    drag = { row, x: event.clientX, y: event.clientY, moved: null };
  });

  document.addEventListener('pointermove', (event) => {
    if (!drag) return;
    const [across, down] = [event.clientX - drag.x, event.clientY - drag.y];
    const isHorizontal =
      Math.abs(across) >= DRAG_THRESHOLD_PX && Math.abs(across) > HORIZONTAL_RATIO * Math.abs(down);
    if (drag.moved === null && !isHorizontal) return;
    drag.moved = across;
    const start = openKey() ? -STRIP_WIDTH_PX : 0;
    drag.row.style.setProperty('--shift', `${Math.min(0, Math.max(-STRIP_WIDTH_PX, start + across))}px`);
  });

  for (const type of ['pointerup', 'pointercancel']) {
    document.addEventListener(type, () => {
      const ended = drag;
      drag = null;
      if (ended?.moved == null) return;
      ended.row.style.removeProperty('--shift');
      dragEnded = type === 'pointerup';
      const opens = openKey() ? ended.moved < 0 : ended.moved <= -OPENING_DRAG_PX;
      if (dragEnded) setOpenKey(opens ? (ended.row.dataset.quickRow ?? null) : null);
      // The click, if there is one, follows in this same task.
      setTimeout(() => (dragEnded = false));
    });
  }

  return () => dragEnded;
}
