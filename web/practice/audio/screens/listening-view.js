import { MINUTE_MS } from '../../../lib/dates.js';
import { html } from '../../../lib/html.js';
import { button, cluster, iconButton, input, meaningMarkup, page, sheet } from '../../../ui/index.js';
import { SLEEP_MINUTES } from '../core/player.js';
import { RATES, USUAL_REPEATS } from '../core/settings.js';
import {
  choiceRow,
  does,
  emptyScope,
  favoriteButtons,
  modeSetting,
  part,
  pronunciationButton,
  scopeSetting,
  setting,
  wordMarkup,
} from './pieces.js';

/** @import { ScreenOptions } from './index.js' */
/** @typedef {ReturnType<ReturnType<typeof import('../core/player.js').createPlayer>['snapshot']>} Snapshot */

const MODES = [
  { value: 'rapid', title: '速刷模式', text: '仅播放单词' },
  { value: 'basic', title: '基础模式', text: '播放单词 + 词义' },
  { value: 'advanced', title: '进阶模式', text: '播放单词 + 例句' },
];

/** @param {Pick<ScreenOptions, 'sourceName' | 'items'>} options */
export function listeningLayout({ sourceName, items }) {
  const actions = [
    items.length > 0 && button('定时关闭', { icon: 'clock', ...does('sleep-sheet') }),
    button('播放设置', { icon: 'sliders', ...does('settings') }),
  ];
  const player = html`<section class="card audio-card">
    ${part('top')}${part('stage')}
    <footer class="audio-deck">${part('repeats')}${part('controls')}<p class="audio-status" data-part="status"></p></footer>
  </section>`;
  return page({ title: '随身听', subtitle: sourceName, actions }, items.length ? player : emptyScope());
}

/**
 * @param {Snapshot} snapshot
 * @param {StudyItem} item
 * @param {{ minimal: boolean, isFavorite: boolean }} view
 */
export function listeningParts(snapshot, item, { minimal, isFavorite }) {
  const { index, total, playing, settings } = snapshot;
  const minimalToggle = iconButton(
    minimal ? 'eye' : 'eye-off',
    minimal ? '显示单词' : '极简模式',
    does('minimal'),
  );
  const large = /** @type {const} */ ({ variant: 'primary', className: 'audio-play' });
  return {
    top: html`<span class="audio-count">${index + 1} / ${total}</span>${cluster(minimalToggle, favoriteButtons(isFavorite))}`,
    stage: minimal
      ? html`<div class="audio-disc ${playing && 'is-turning'}"><span>澜羽</span></div>`
      : [wordMarkup(item), pronunciationButton(item, settings.accent), explanation(item, settings.mode)],
    repeats: repeatLine(snapshot),
    controls: [
      iconButton('previous', '上一词', does('previous')),
      iconButton(playing ? 'pause' : 'play', playing ? '暂停' : '播放', { ...large, ...does('toggle') }),
      iconButton('next', '下一词', does('next')),
    ],
    status: statusLine(snapshot),
  };
}

/**
 * @param {StudyItem} item
 * @param {AudioSettings['mode']} mode
 */
function explanation(item, mode) {
  if (mode === 'rapid') return null;
  if (mode === 'basic') return html`<div class="audio-meaning">${meaningMarkup(item, '暂无释义')}</div>`;
  if (!item.exampleEn) return html`<p class="muted">暂无例句，当前仅播放单词</p>`;
  return html`<figure class="audio-example">
    <p lang="en">${item.exampleEn}</p>
    ${iconButton('volume', '播放例句', { size: 'small', ...does('speak-example') })}
    <figcaption>${item.exampleZh}<small>${item.exampleSource || '例句'}</small></figcaption>
  </figure>`;
}

/** @param {Snapshot} snapshot */
function repeatLine({ completed, settings: { repeats } }) {
  const dots = USUAL_REPEATS.includes(repeats) ? USUAL_REPEATS.slice(0, repeats) : [];
  return html`<span>播放次数 ${completed} / ${repeats || '∞'}</span>
    ${dots.map((number) => html`<i class="${number <= completed && 'is-done'}"></i>`)}`;
}

/** @param {Snapshot} snapshot */
function statusLine({ error, sleepAt, playing }) {
  if (error) return error;
  if (sleepAt) return `定时关闭 ${Math.max(1, Math.ceil((sleepAt - Date.now()) / MINUTE_MS))} 分钟后`;
  return playing ? '正在播放' : '已暂停 · 点击播放继续';
}

/**
 * @param {Pick<ScreenOptions, 'scope' | 'scopes'>} options
 * @param {AudioSettings} settings
 * @param {boolean} customRepeats the field for a count of one's own is open
 */
export function settingsSheet(options, { mode, repeats, rate }, customRepeats) {
  const isCustom = customRepeats || !USUAL_REPEATS.includes(repeats);
  const counts = [
    ...USUAL_REPEATS.map((value) => ({ value, label: `${value}次` })),
    { value: 'custom', label: '自定义' },
  ];
  const rates = RATES.map((value) => ({ value, label: value.toFixed(1) }));
  const attrs = { 'aria-label': '播放次数', min: 1, step: 1, placeholder: '输入次数' };
  const customForm = html`<form id="audioRepeatsForm" class="audio-repeats-form" data-open-to-guests novalidate>
    ${input({ name: 'repeats', type: 'number', value: repeats || '', attrs })}${button('应用', { type: 'submit' })}
  </form>`;
  return sheet(
    { title: '播放设置' },
    scopeSetting(options),
    modeSetting('播放模式', mode, MODES),
    setting(
      '播放次数',
      choiceRow('播放次数', 'repeats', isCustom ? 'custom' : repeats, counts),
      isCustom && customForm,
      repeats === 0 && html`<p class="muted small">当前为无限播放，应用次数后生效</p>`,
    ),
    setting('语速', choiceRow('语速', 'rate', rate, rates)),
  );
}

/** @param {number} current in minutes; 0 when the timer is off */
export function sleepSheet(current) {
  const choices = [
    ...SLEEP_MINUTES.map((value) => ({ value, label: `${value} 分钟` })),
    { value: 0, label: '不开启' },
  ];
  return sheet(
    { title: '定时关闭', subtitle: '到时间后自动暂停播放' },
    choiceRow('定时关闭', 'sleep', current, choices),
  );
}
