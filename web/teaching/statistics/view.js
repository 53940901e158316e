import { twoDigits } from '../../lib/dates.js';
import { duration } from '../../lib/durations.js';
import { attributes, html } from '../../lib/html.js';
import {
  card,
  iconButton,
  listGroup,
  listRow,
  loadingState,
  page,
  segmented,
  stats,
} from '../../ui/index.js';
import { LEARNT, chartMarkup, trendMarkup } from './chart.js';

/** @import { StatsModel } from './data.js' */

export { chartMarkup, trendMarkup };
export { dailySeries } from './data.js';

const TITLE = '今日数据';
const WEEKDAYS = [...'一二三四五六日'];
const RANGES = [
  { value: 'week', label: '最近7天' },
  { value: 'month', label: '最近1个月' },
  { value: 'months', label: '月份' },
];

/** @param {StatsModel | null} model null while the learner's records are being read */
export function statsMarkup(model) {
  if (!model) return page({ title: TITLE }, loadingState('正在读取学习记录…'));
  const diagnosis = listRow({
    icon: 'pulse',
    title: '学习诊断',
    subtitle: '根据完整学习记录生成规则诊断',
    route: 'diagnosis',
  });
  return page(
    { title: TITLE },
    todayFigures(model),
    listGroup({}, diagnosis),
    weekCard(model.week),
    trendCard(model),
    calendarCard(model.calendar),
  );
}

/**
 * Read as the reports read it, so that a day has one length everywhere.
 * @param {number} seconds
 */
function timeSpent(seconds) {
  const [, value = '0', unit = ''] = /^(\d+)(.*)$/.exec(duration(seconds)) ?? [];
  return { value, unit };
}

/** @param {StatsModel} model */
function todayFigures({ today, learnedCount, totalSeconds }) {
  const counts = html`${today.new}<small>词</small> / ${today.reviews}`;
  return stats(
    [
      { label: '今日学习 / 复习', value: counts, unit: '词', tone: 'brand' },
      { label: '今日时长', ...timeSpent(today.seconds) },
      { label: '累计词数', value: learnedCount, unit: '词' },
      { label: '累计时长', ...timeSpent(totalSeconds) },
    ],
    { tiles: true },
  );
}

/** @param {StatsModel['week']} week */
function weekCard(week) {
  const dates = [week.start, week.end].map((day) => day.slice(5).replace('-', '/')).join(' - ');
  return card(
    { title: '本周数据', actions: html`<span class="muted small">${dates}</span>` },
    stats([
      { label: '连续学习天数', value: week.streak, unit: '天' },
      { label: '本周学习词数', value: week.new, unit: '词' },
      { label: '本周复习词数', value: week.reviews, unit: '词' },
      { label: '本周学习时长', ...timeSpent(week.seconds) },
    ]),
  );
}

/** @param {StatsModel} model */
function trendCard({ range, points }) {
  const ranges = segmented({
    label: '时间范围',
    attribute: 'data-stats-range',
    current: range,
    items: RANGES,
  });
  return card(
    { title: '数据趋势', actions: ranges },
    range === 'months'
      ? chartMarkup(points, [LEARNT], '每月学习词数')
      : trendMarkup(points, { title: '单词学习趋势' }),
  );
}

/** @param {StatsModel['calendar']} calendar */
function calendarCard({ year, month, offset, blanks, days }) {
  const steps = [
    iconButton('chevron-left', '上个月', { attrs: { 'data-stats-month': -1 } }),
    iconButton('chevron-right', '下个月', { attrs: { 'data-stats-month': 1 }, disabled: offset === 0 }),
  ];
  const cells = days.map(({ date, active, today }) => {
    const marks = attributes({
      class: active && 'is-active',
      'aria-current': today && 'date',
      style: date === 1 && `grid-column-start: ${blanks + 1}`,
    });
    return html`<li ${marks}>${date}${active && html`<span class="visually-hidden">日已学习</span>`}</li>`;
  });
  return card(
    { title: `${year}年${twoDigits(month)}月`, actions: steps },
    html`<div class="study-calendar">
      <div aria-hidden="true">${WEEKDAYS.map((name) => html`<span>${name}</span>`)}</div>
      <ol>${cells}</ol>
    </div>`,
  );
}
