// "我的词汇量": the latest result, the tests on offer, and the history; and the page of one result.
import { vocabularyDateLabel } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import {
  badge,
  button,
  card,
  cluster,
  emptyState,
  iconTile,
  listRow,
  notice,
  page,
  stats,
} from '../../ui/index.js';
import { changeLabel, dayLabel, durationLabel, isSizeTest, rangeLabel, valueLabel } from './records.js';
import { BASIC_TEST, QUICK_TEST, STANDARD_TEST, testTypeOf, TIANJIN_TEST } from './test-types.js';
import { trendChart } from './trend-chart.js';

/**
 * @typedef {object} Overview
 * @property {VocabularyRecord[]} records oldest first
 * @property {ActiveVocabularyTest[]} activeSessions
 * @property {boolean} ready whether the server has words to test with
 * @property {{ testType: string, resuming: boolean } | null} opening
 */

export const OVERVIEW_TITLE = '我的词汇量';
const TOP_LEVEL = 5000;

/** A card starts the first of its types, and resumes any of them. */
const CARDS = [
  { types: [BASIC_TEST, QUICK_TEST], title: '基础词汇测试', icon: 'bolt', text: '几分钟得到大致的词汇量' },
  { types: [TIANJIN_TEST], title: '天津词汇测试', icon: 'graduate', text: '只考高考词汇，估算其中认识多少' },
  { types: [STANDARD_TEST], title: '标准测试', icon: 'gauge', text: '题目更多，估算范围更窄' },
];

/** @param {Overview} overview */
export function overviewPage(overview) {
  const { records, ready } = overview;
  const sizes = records.filter(isSizeTest);
  const rows = [...records].reverse().map(historyRow);
  return page(
    { title: OVERVIEW_TITLE, subtitle: '每题限时 10 秒，难度随作答调整；结果是估算，仅供学习参考' },
    html`<div class="columns">
      ${currentResult(sizes.at(-1), records)}${card({ title: '词汇变化' }, trendChart(sizes))}
    </div>`,
    !ready && notice('题库暂不可用，请稍后再试。', { tone: 'warning' }),
    html`<div class="vocabulary-cards">${CARDS.map((entry) => testCard(entry, overview))}</div>`,
    rows.length > 0 && card({ title: '测试记录', flush: true }, rows),
  );
}

/**
 * @param {VocabularyRecord | undefined} record
 * @param {VocabularyRecord[]} records
 */
function currentResult(record, records) {
  const content = record
    ? [
        figure(record, records),
        html`<p class="muted small">${testTypeOf(record.test_type).label} · ${dayLabel(record)}</p>`,
      ]
    : html`<h2>尚未测试</h2><p class="muted">完成快速测试或标准测试后显示词汇量。</p>`;
  return card({ className: 'vocabulary-result' }, content);
}

/**
 * @param {VocabularyRecord} record
 * @param {VocabularyRecord[]} records
 */
function figure(record, records) {
  const { estimate_lower: lower, estimate_upper: upper } = record;
  const change = changeLabel(record, records);
  return html`<h2 class="muted small">${isSizeTest(record) ? '参考词汇量' : '基础词汇水平'}</h2>
    <strong class="vocabulary-figure">${valueLabel(record)}</strong>
    ${lower != null && upper != null && html`<p class="muted">可能范围 ${rangeLabel({ lower, upper })}</p>`}
    ${change && badge(change, 'brand')}`;
}

/**
 * @param {(typeof CARDS)[number]} entry
 * @param {Overview} overview
 */
function testCard({ types, title, icon, text }, { activeSessions, ready, opening }) {
  const active = types.map((type) => activeSessions.find(({ testType }) => testType === type)).find(Boolean);
  const disabled = !ready || Boolean(opening);
  const resume = active && resumeButton(active, opening, disabled);
  const start = startButton(active ? '重新测试' : '开始测试', types[0], opening, {
    restart: Boolean(active),
    disabled,
  });
  const progress = active
    ? `已完成 ${active.currentIndex} / ${active.total}`
    : `${testTypeOf(types[0]).questions} 题`;
  return card(
    {},
    html`<div class="spread">${iconTile(icon)}${badge(progress, active ? 'warning' : 'neutral')}</div>
      <div class="grow"><h2>${title}</h2><p class="muted small">${text}</p></div>`,
    cluster(resume, start),
  );
}

/**
 * @param {string} label
 * @param {string} testType
 * @param {Overview['opening']} opening
 * @param {{ restart?: boolean, disabled: boolean }} options
 */
function startButton(label, testType, opening, { restart, disabled }) {
  return button(opening?.testType === testType && !opening.resuming ? '正在创建测试...' : label, {
    variant: restart ? 'ghost' : 'soft',
    disabled,
    attrs: {
      'data-start-vocabulary-test': testType,
      'data-vocabulary-restart': restart && 'true',
      'data-requires-account': true,
    },
  });
}

/**
 * @param {{ testType: string, sessionId: string }} test
 * @param {Overview['opening']} opening
 */
export function resumeButton({ testType, sessionId }, opening, disabled = Boolean(opening)) {
  return button(opening?.testType === testType && opening.resuming ? '正在恢复测试...' : '继续测试', {
    variant: 'primary',
    disabled,
    attrs: {
      'data-resume-vocabulary-test': sessionId,
      'data-test-type': testType,
      'data-requires-account': true,
    },
  });
}

/** @param {VocabularyRecord} record */
function historyRow(record) {
  return listRow({
    title: testTypeOf(record.test_type).label,
    subtitle: `${dayLabel(record)} · ${durationLabel(record)}`,
    value: valueLabel(record),
    clickable: true,
    attrs: { 'data-vocabulary-record': record.id },
  });
}

/**
 * @param {string | null} id
 * @param {Overview} overview
 */
export function resultPage(id, { records, opening }) {
  const record = records.find((candidate) => candidate.id === id);
  // The toolbar's Back leads to the overview, as on every page that has no way back of its own.
  if (!record) return page({ title: '测试结果', width: 'narrow' }, emptyState('未找到这条测试记录'));

  const facts = [
    { label: '日期', value: vocabularyDateLabel(record.completed_at) },
    { label: '用时', value: durationLabel(record) },
  ];
  const advice =
    !isSizeTest(record) &&
    record.highest_mastered_level === TOP_LEVEL &&
    notice('建议进行标准测试，获得更高范围的词汇量。', {
      title: '基础测试已接近上限',
      actions: startButton('进行标准测试', STANDARD_TEST, opening, { disabled: Boolean(opening) }),
    });
  return page(
    { title: '测试结果', subtitle: testTypeOf(record.test_type).label, width: 'narrow' },
    card({ className: 'vocabulary-result' }, figure(record, records)),
    stats(facts, { tiles: true }),
    advice,
  );
}
