import { vocabularyDateLabel } from '../lib/dates.js';
import { html } from '../lib/html.js';
import { button, card, emptyState, input, listGroup, listRow, page, select, tabs } from '../ui/index.js';
import { ALL, countLabel, filtered, grouped } from './groups.js';
import { STATUSES, TYPE_CHOICES, typeLabel } from './labels.js';
import { whenRead } from './report-list.js';

/** @import { Filter, Group } from './groups.js' */
/** @import { ReportList } from './report-list.js' */
/** @import { Report } from './reports.js' */

/**
 * @param {ReportList} list
 * @param {Filter} filter
 */
export function correctionsPage(list, filter) {
  const shown = filtered(list.reports, filter);
  const actions = [
    button('刷新', { icon: 'refresh', action: 'refresh-word-corrections' }),
    button(`导出当前筛选 TXT · ${shown.length} 条`, { icon: 'download', action: 'export-word-corrections' }),
  ];
  const texts = { failure: '反馈读取失败', retry: 'refresh-word-corrections' };
  return page(
    { title: '词库纠错', actions },
    whenRead(list, texts, () => [statusTabs(list.reports, filter), filterForm(filter), groupList(shown)]),
  );
}

/**
 * @param {Report[]} reports
 * @param {Filter} filter
 */
function statusTabs(reports, filter) {
  const items = Object.entries(STATUSES).map(([value, { label }]) => {
    return { value, label, count: reports.filter(({ status }) => status === value).length };
  });
  return tabs({
    label: '处理状态',
    attribute: 'data-correction-status',
    current: filter.status,
    items: [...items, { value: ALL, label: '全部' }],
  });
}

/** @param {Filter} filter */
function filterForm({ search, type, start, end }) {
  const types = [{ value: ALL, label: '全部反馈类型' }, ...TYPE_CHOICES];
  return card(
    {},
    html`<form id="wordCorrectionFilterForm" class="correction-filter">
      ${input({ label: '搜索单词', id: 'correctionSearch', name: 'search', type: 'search', value: search })}
      ${select({ label: '反馈类型', id: 'correctionType', name: 'type', items: types, value: type })}
      ${input({ label: '开始日期', id: 'correctionStart', name: 'start', type: 'date', value: start })}
      ${input({ label: '结束日期', id: 'correctionEnd', name: 'end', type: 'date', value: end })}
      ${button('应用筛选', { type: 'submit', variant: 'primary', attrs: { id: 'correctionApply' } })}
    </form>`,
  );
}

/** @param {Report[]} reports */
function groupList(reports) {
  if (reports.length > 0) return listGroup({}, grouped(reports).map(groupRow));
  return emptyState('没有符合条件的反馈', { icon: 'filter', text: '可以切换状态或清除筛选条件。' });
}

/** @param {Group} group */
function groupRow(group) {
  return listRow({
    title: html`<strong lang="en">${group.word}</strong>`,
    subtitle: typeLabel(group.type),
    value: `${countLabel(group)} · 最近 ${vocabularyDateLabel(group.latestAt)}`,
    trailing: html`<span class="correction-open">查看 ›</span>`,
    clickable: true,
    attrs: { 'data-correction-group': group.key },
  });
}
