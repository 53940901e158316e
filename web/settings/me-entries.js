import { canConfigureLocalAi, isAdmin } from '../lib/roles.js';
import { listRow } from '../ui/index.js';
import { textSizeOf, themeOf } from './themes.js';

/**
 * @typedef {object} RouteEntry
 * @property {string} icon
 * @property {string} title
 * @property {string} [subtitle]
 * @property {(profile: AppState['cloudProfile']) => boolean} [shownTo]
 */

/** @type {[import('./me-page.js').EntryName, RouteEntry][]} Entries that only lead to a screen. */
const ROUTE_ENTRIES = [
  ['favorites', { icon: 'star', title: '我的收藏', subtitle: '单词本、自定义词书与文章' }],
  ['my-notes', { icon: 'note', title: '我的笔记' }],
  ['local-ai-config', { icon: 'sparkles', title: '本机 AI 接口', shownTo: canConfigureLocalAi }],
  ['external-tools', { icon: 'plug', title: '外部工具' }],
  ['usage-guide', { icon: 'help', title: '使用说明', subtitle: '查看全部功能和操作入口' }],
  ['my-feedback', { icon: 'feedback', title: '我的反馈', subtitle: '查看纠错进度与处理结果' }],
  ['about-app', { icon: 'info', title: '关于澜羽' }],
  ['admin-ai-config', { icon: 'server', title: '后台 AI 配置', shownTo: isAdmin }],
  ['dictation-export-policy', { icon: 'export', title: '默写导出策略', shownTo: isAdmin }],
];

/** @param {App} app */
export function fillPlainEntries(app) {
  const { fill } = app.me;
  for (const [route, { shownTo = () => true, ...row }] of ROUTE_ENTRIES) {
    fill(route, () => app.screens.has(route) && shownTo(app.getProfile()) && listRow({ ...row, route }));
  }

  fill('display-settings', () => {
    const { studyFontLevel, themeKey } = app.state.settings;
    const value = `${textSizeOf(studyFontLevel).label} · ${themeOf(themeKey).name}`;
    return listRow({ icon: 'palette', title: '显示设置', value, route: 'display-settings' });
  });
  fill('account-security', () =>
    listRow({
      icon: 'shield',
      title: '账号与安全',
      action: 'account-security',
      attrs: { 'data-requires-account': true },
    }),
  );
  fill(
    'export-records',
    () =>
      app.getProfile() &&
      listRow({ icon: 'download', title: '导出学习记录', action: 'export-learning-records' }),
  );
}
