import { html } from '../lib/html.js';
import { button } from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */

/**
 * @typedef {{ playing: boolean, dockPaused?: boolean, word?: string, index: number, total: number, error?: string }} ListeningSummary
 * @typedef {{ status: string, progress?: { completed: number, total: number } | null, result?: { articles: unknown[] } | null }} StorySummary
 * @typedef {{ id: string, ownerId: string, status: string }} AssistantSummary
 * @typedef {{ listening?: ListeningSummary | null, story?: StorySummary | null, assistant?: AssistantSummary | null }} DockSnapshot
 */

/**
 * @param {DockSnapshot} running
 * @param {boolean} expanded
 */
export function dockMarkup({ listening, story, assistant }, expanded) {
  const symbols = [listening && '♫', story && '✦', assistant && 'AI'].filter(Boolean);
  const rows = [
    listening && listeningRow(listening),
    story && storyRow(story),
    assistant && assistantRow(assistant),
  ];
  return html`<button type="button" class="dock-handle" data-dock-action="toggle" aria-expanded="${String(expanded)}"
      aria-label="${expanded ? '折叠后台任务' : '展开后台任务'}">${symbols.map((symbol) => html`<span>${symbol}</span>`)}</button>
    ${expanded && html`<div class="dock-panel">${rows}</div>`}`;
}

/** @param {ListeningSummary} listening */
function listeningRow({ playing, word, index, total, error }) {
  const status = error || (playing ? '正在播放' : '已暂停');
  return row('随身听', `${word || '准备播放'} · ${index + 1}/${total} · ${status}`, [
    playing ? control('toggle-listening', 'Ⅱ', '暂停') : control('toggle-listening', '▶', '继续播放'),
    control('open-listening', '打开'),
    control('close-listening', '×', '关闭随身听'),
  ]);
}

/** @param {StorySummary} story */
function storyRow({ status, progress, result }) {
  const generating = status === 'generating';
  const working = progress?.total ? `正在生成 ${progress.completed}/${progress.total}` : '正在整理词汇';
  const ended = status === 'ready' ? `已生成 ${result?.articles.length ?? 0} 篇` : '需要查看';
  return row('AI 记忆文章', generating ? working : ended, [
    control('open-story', '打开'),
    !generating && control('close-story', '×', '关闭文章提示'),
  ]);
}

/** @param {AssistantSummary} task */
function assistantRow({ status }) {
  return row('AI 助手', status === 'planning' ? '正在处理' : '正在执行', [
    control('open-assistant', '打开'),
    control('close-assistant', '×', '关闭助手悬浮入口'),
  ]);
}

/**
 * @param {string} title
 * @param {string} status
 * @param {Content} controls
 */
function row(title, status, controls) {
  return html`<div class="dock-row">
    <span class="dock-row-text"><strong>${title}</strong><small class="truncate">${status}</small></span>${controls}
  </div>`;
}

/**
 * @param {string} action
 * @param {string} text
 * @param {string} [label] for a symbol
 */
function control(action, text, label) {
  return button(text, {
    size: 'small',
    variant: label ? 'ghost' : 'soft',
    attrs: { 'data-dock-action': action, 'aria-label': label },
  });
}
