import { Signal } from '../app/hooks.js';
import { delegate } from '../lib/delegate.js';
import { html } from '../lib/html.js';
import { clamp } from '../lib/values.js';
import { button, input, listRow, select, toggle } from '../ui/index.js';

const COUNTS = {
  dailyNew: { title: '每日新词', icon: 'target', most: 1000, fallback: 30, saved: '每日默认目标已保存' },
  extraBatch: { title: '临时加量', icon: 'bolt', most: 200, fallback: 10, saved: '临时加量已保存' },
};
const ACCENTS = { 'en-US': '美音', 'en-GB': '英音' };

/** @typedef {keyof typeof COUNTS | 'accent' | 'excludeMastered'} PreferenceName */

/**
 * The study preferences that are set right on the "me" page.
 * @param {App} app
 */
export function installPreferences(app) {
  /** @type {Signal<[name: PreferenceName]>} It is in `state.settings` already, and is saved next. */
  const changed = new Signal();

  /**
   * @template {PreferenceName} Name
   * @param {Name} name
   * @param {Settings[Name]} value
   */
  function set(name, value) {
    app.state.settings[name] = value;
    changed.emit(name);
    app.saveSettings();
  }

  /** @type {typeof set} */
  function setFromRow(name, value) {
    set(name, value);
    app.me.markUpToDate();
  }

  /** @param {HTMLFormElement} form */
  function saveCount(form) {
    const name = /** @type {keyof typeof COUNTS} */ (form.dataset.countSetting);
    const { most, fallback, saved } = COUNTS[name];
    setFromRow(name, clamp(Math.round(Number(form.count.value)) || fallback, 1, most));
    form.count.value = app.state.settings[name];
    app.toast(saved);
  }

  /** @param {HTMLSelectElement} control */
  function saveAccent({ value }) {
    const accent = value === 'en-GB' ? value : 'en-US';
    setFromRow('accent', accent);
    app.toast(`默认已切换为${ACCENTS[accent]}`);
  }

  /**
   * A change made before the stored settings are read would be overwritten by them.
   * @param {string} name
   * @param {string} label
   */
  const control = (name, label) => ({
    name,
    disabled: app.startup.isPending(),
    attrs: { 'aria-label': label },
  });

  /** @param {keyof typeof COUNTS} name */
  function countRow(name) {
    const { title, icon, most } = COUNTS[name];
    const { attrs, ...common } = control('count', title);
    const value = app.state.settings[name];
    const trailing = html`<form class="cluster" data-count-setting="${name}" novalidate>
      ${input({ ...common, type: 'number', compact: true, value, attrs: { ...attrs, min: 1, max: most } })}
      ${button('保存', { variant: 'soft', size: 'small', type: 'submit', disabled: common.disabled })}
    </form>`;
    return listRow({ icon, title, trailing });
  }

  app.me.fill('daily-new', () => countRow('dailyNew'));
  app.me.fill('extra-batch', () => countRow('extraBatch'));
  app.me.fill('accent', () => {
    const title = '默认发音';
    const items = Object.entries(ACCENTS).map(([value, label]) => ({ value, label }));
    const trailing = select({
      ...control('accent', title),
      compact: true,
      items,
      value: app.state.settings.accent,
    });
    return listRow({ icon: 'volume', title, trailing });
  });
  app.me.fill('exclude-mastered', () => {
    const title = '新学排除已学词';
    const trailing = toggle({
      ...control('excludeMastered', title),
      checked: app.state.settings.excludeMastered,
    });
    return listRow({ icon: 'filter', title, trailing });
  });

  app.dispatch.submit.add('settings', delegate({ '[data-count-setting]': saveCount }));
  app.dispatch.change.add(
    'settings',
    delegate({
      '.me-columns [name="accent"]': saveAccent,
      '.me-columns [name="excludeMastered"]': ({ checked }) => setFromRow('excludeMastered', checked),
    }),
  );
  return { set, changed };
}
