// The sheet "更多" and the settings behind it.
import { delegate } from '../../lib/delegate.js';
import { html } from '../../lib/html.js';
import { openModal } from '../../lib/modal.js';
import { normalizeDetailReadAloudMode } from '../../lib/settings.js';
import { listGroup, listRow, radio, sheet } from '../../ui/index.js';
import { installTabOrder } from './tab-order.js';

/** @type {Record<string, string>} */
const READ_ALOUD_LABELS = {
  none: '不朗读',
  word: '朗读词条',
  meaning: '朗读释义',
  meaning_examples: '朗读词条、释义和例句',
};

/** @param {App} app */
export function installStudySettings(app) {
  const showTabOrder = installTabOrder(app);

  /**
   * @param {string} title
   * @param {import('../../lib/html.js').Content} content
   */
  const show = (title, content) => openModal(sheet({ title, size: 'small' }, content));

  function showMore() {
    const item = app.study.currentItem();
    const settings = listRow({ icon: 'sliders', title: '学习设置', action: 'study-settings' });
    show('更多', listGroup({}, settings, item && app.studyScreen.moreRows.map((row) => row(item))));
  }

  function showSettings() {
    const value = READ_ALOUD_LABELS[app.state.settings.detailReadAloudMode];
    const rows = [
      listRow({ icon: 'volume', title: '朗读设置', value, action: 'study-read-aloud' }),
      listRow({ icon: 'sort', title: '知识点排序', action: 'study-tab-order' }),
    ];
    show('学习设置', listGroup({}, rows));
  }

  function showReadAloud() {
    const choices = Object.entries(READ_ALOUD_LABELS).map(([value, label]) =>
      radio({
        label,
        value,
        name: 'detailReadAloudMode',
        checked: value === app.state.settings.detailReadAloudMode,
      }),
    );
    show('朗读设置', html`<div class="stack" role="radiogroup" aria-label="朗读设置">${choices}</div>`);
  }

  /** @param {HTMLInputElement} choice */
  function chooseReadAloud({ value }) {
    app.studyScreen.stopReading();
    app.state.settings.detailReadAloudMode = normalizeDetailReadAloudMode(value);
    app.saveSettings();
  }

  app.dispatch.click.add(
    'study',
    delegate({
      '[data-action="study-filter"]': showMore,
      '[data-action="study-settings"]': showSettings,
      '[data-action="study-read-aloud"]': showReadAloud,
      '[data-action="study-tab-order"]': showTabOrder,
    }),
  );
  app.dispatch.change.add('item-study', delegate({ '[name="detailReadAloudMode"]': chooseReadAloud }));
}
