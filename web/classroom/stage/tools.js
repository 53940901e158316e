import { html, paint } from '../../lib/html.js';
import { findAll } from '../../lib/dom.js';
import { clamp } from '../../lib/values.js';
import { input, select } from '../../ui/index.js';
import { named } from '../dialog.js';
import { control } from '../room/view.js';

/** @typedef {'off' | 'ink' | 'text'} ToolMode */
/** @typedef {'auto' | 'pen' | 'capacitive'} InputMode */
/** @typedef {{ mode: ToolMode, color: string, erasing: boolean, size: number, inputMode: InputMode }} ToolState */

const PENS = [
  { label: '黑笔', color: '#111111' },
  { label: '红笔', color: '#e5324a' },
  { label: '蓝笔', color: '#1962dc' },
];
const SIZE = { min: 12, max: 96, step: 2, initial: 20 };
const INPUT_MODES = [
  { value: 'auto', label: '自动' },
  { value: 'pen', label: '仅用笔' },
  { value: 'capacitive', label: '电容笔' },
];

/**
 * The teacher's tool bar, and what is chosen in it.
 * @param {LessonRun['dialog']} dialog
 * @param {{ onChange: (change: Partial<ToolState>) => void, undo: () => void, clear: () => void }} listeners
 */
export function createTools(dialog, { onChange, undo, clear }) {
  const bar = dialog.part('tools');
  paint(bar, barMarkup());
  const sizeField = /** @type {HTMLInputElement} */ (dialog.part('size'));
  const inputModeField = /** @type {HTMLSelectElement} */ (dialog.part('input-mode'));
  const modeButtons = ['ink', 'text'].map(dialog.part);
  /** @type {ToolState} */
  const state = { mode: 'off', color: PENS[0].color, erasing: false, size: SIZE.initial, inputMode: 'auto' };

  /** @param {Partial<ToolState>} change */
  function set(change) {
    Object.assign(state, change);
    if (state.mode !== 'ink') state.erasing = false;
    show();
    onChange(change);
  }

  function show() {
    bar.hidden = state.mode === 'off';
    bar.dataset.mode = state.mode;
    sizeField.value = String(state.size);
    inputModeField.value = state.inputMode;
    for (const button of modeButtons) press(button, button.dataset.classroom === state.mode);
    for (const pen of findAll(bar, '[data-color]'))
      press(pen, !state.erasing && pen.dataset.color === state.color);
    press(dialog.part('eraser'), state.erasing);
  }

  /** @param {number} size */
  function setSize(size) {
    set({ size: Number.isFinite(size) ? clamp(Math.round(size), SIZE.min, SIZE.max) : state.size });
  }

  for (const mode of /** @type {const} */ (['ink', 'text'])) {
    dialog.onClick(mode, () => set({ mode: state.mode === mode ? 'off' : mode }));
  }
  dialog.onClick('pen', ({ dataset }) => set({ color: dataset.color, erasing: false }));
  dialog.onClick('eraser', () => set({ mode: 'ink', erasing: true }));
  dialog.onClick('smaller', () => setSize(state.size - SIZE.step));
  dialog.onClick('larger', () => setSize(state.size + SIZE.step));
  dialog.onClick('undo', undo);
  dialog.onClick('clear', clear);
  dialog.onClick('done', () => set({ mode: 'off' }));
  sizeField.addEventListener('change', () => setSize(sizeField.valueAsNumber));
  inputModeField.addEventListener('change', () => {
    set({ inputMode: /** @type {InputMode} */ (inputModeField.value) });
  });
  show();

  return {
    /** @type {Readonly<ToolState>} */
    state,
    set,
    sizeField,
    /** @param {boolean} available whether there is a card to write on */
    enable(available) {
      for (const button of modeButtons) button.toggleAttribute('disabled', !available);
    },
  };
}

/**
 * @param {HTMLElement} button
 * @param {boolean} pressed
 */
function press(button, pressed) {
  button.setAttribute('aria-pressed', String(pressed));
}

function barMarkup() {
  const pens = PENS.map(({ label, color }) =>
    control('pen', [html`<i style="background: ${color}"></i>`, label], { attrs: { 'data-color': color } }),
  );
  const sizeAttributes = { ...named('size'), min: SIZE.min, max: SIZE.max, 'aria-label': '字号' };
  const inputModes = select({ items: INPUT_MODES, compact: true, attrs: named('input-mode') });
  return html`${pens} ${control('eraser', '橡皮擦', { icon: 'eraser' })}
    <span class="classroom-size">
      字号 ${control('smaller', '−', { attrs: { 'aria-label': '减小字号' } })}
      ${input({ type: 'number', compact: true, attrs: sizeAttributes })}
      ${control('larger', '＋', { attrs: { 'aria-label': '增大字号' } })}
    </span>
    <label class="classroom-input-mode ${navigator.maxTouchPoints > 0 && 'is-useful'}">手写输入${inputModes}</label>
    <span class="classroom-divider"></span>
    ${control('undo', '撤销', { icon: 'undo' })} ${control('clear', '清空', { icon: 'trash' })}
    ${control('done', '完成', { variant: 'primary' })}`;
}
