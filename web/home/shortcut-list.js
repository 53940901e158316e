import { attributes, html } from '../lib/html.js';
import { normalizeHomeShortcutOrder } from '../lib/settings.js';
import { iconTile } from '../ui/index.js';

/** @type {Record<string, { title: string, icon: string, action?: string }>} Without an action, the id is the route. */
const SHORTCUTS = {
  'ai-assistant': { title: 'AI助手', icon: 'sparkles' },
  quick: { title: '快速筛词', icon: 'checklist' },
  export: { title: '默写导出', icon: 'export' },
  confusion: { title: '易错辨析', icon: 'swap' },
  listening: { title: '随身听', icon: 'headphones' },
  'audio-dictation': { title: '随手拼', icon: 'keyboard' },
  'ai-story': { title: 'AI编故事背单词', icon: 'wand' },
  'knowledge-class': { title: '构词规律', icon: 'blocks' },
  'grammar-learning': { title: '语法学习', icon: 'branch' },
  'common-appendices': { title: '常用附录', icon: 'bookmark' },
  'article-library': { title: '个人文章', icon: 'article', action: 'open-article-library' },
};

export const normalize = normalizeHomeShortcutOrder;

/** @param {unknown} order */
export function markup(order) {
  return html`<div class="home-shortcuts" data-home-shortcuts>${normalize(order).map(shortcutCard)}</div>`;
}

/** @param {string} id */
function shortcutCard(id) {
  const { title, icon, action } = SHORTCUTS[id];
  const target = attributes(action ? { 'data-action': action } : { 'data-route': id });
  return html`<button type="button" class="card card-link home-shortcut" data-shortcut-id="${id}" ${target}
    aria-label="${title}，长按拖动排序">${iconTile(icon)}<span>${title}</span></button>`;
}
