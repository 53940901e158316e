import { html } from '../../lib/html.js';
import {
  button,
  card,
  disclosure,
  emptyState,
  errorState,
  listGroup,
  listRow,
  loadingState,
  notice,
  page,
  section,
  stats,
} from '../../ui/index.js';

/** @import { Facts, Finding } from './rules.js' */
/** @typedef {typeof LumaquillDiagnosisRules} Rules */
/** @typedef {{ word: string, meaning: string, count: number }} WrongWord */

const TITLE = '学习诊断';
const REPEATED_SHOWN = 12;
const DETAILS_SHOWN = 6;

/** @param {string} error empty while it is being read */
export function pendingMarkup(error) {
  const retry = button('重新读取', { action: 'retry-read' });
  return page(
    { title: TITLE },
    error
      ? errorState(`诊断读取失败：${error}`, { actions: retry })
      : loadingState('正在汇总完整学习历史...'),
  );
}

/**
 * @param {Rules} rules
 * @param {{ facts: Facts, findings: Finding[] }} diagnosis
 * @param {boolean} [unfolded] the rest of the repeated words is open
 */
export function diagnosisMarkup(rules, { facts, findings }, unfolded) {
  if (!facts.hasData) {
    const text = '完成正式学习后，这里会按事实指标生成诊断；没有数据时不会给出推测。';
    return page({ title: TITLE }, emptyState('还没有可诊断的答题数据', { icon: 'pulse', text }));
  }
  const count = facts.recommendations.length;
  const train = button(`进行针对训练 · ${count}词`, {
    variant: 'primary',
    icon: 'target',
    action: 'train-diagnosis',
  });
  return page(
    { title: TITLE, actions: count > 0 && train },
    factStrip(rules, facts),
    section({ title: '规则结论', aside: `${findings.length} 项` }, findingCards(findings)),
    repeatedWords(facts.repeated.words, unfolded),
    wordList('顽固易错词', facts.stubborn.slice(0, DETAILS_SHOWN), ({ count }) => `累计错 ${count} 次`),
    wordList(
      '高频误选组合',
      facts.confusions.slice(0, DETAILS_SHOWN),
      (pair) => `误选为 ${pair.selected} ${pair.count} 次`,
    ),
    facts.errorTypes.length > 0 &&
      card(
        { title: '自评错误类型' },
        stats(facts.errorTypes.map(({ label, count }) => ({ label, value: count, unit: '次' }))),
      ),
  );
}

/**
 * @param {Rules} rules
 * @param {Facts} facts
 */
function factStrip({ percent, seconds }, facts) {
  const speed = facts.averageMs === null ? { value: '—' } : { value: seconds(facts.averageMs), unit: '秒' };
  return stats(
    [
      { label: '英→中正确率', value: percent(facts.enToZh.accuracy) },
      { label: '中→英正确率', value: percent(facts.zhToEn.accuracy) },
      { label: '平均反应时间', ...speed },
      { label: '连续学习', value: facts.streak, unit: '天' },
      { label: '逾期复习', value: facts.overdue, unit: '项' },
      { label: '完整历史', value: facts.eventCount, unit: '次作答' },
    ],
    { tiles: true },
  );
}

/** @param {Finding[]} findings */
function findingCards(findings) {
  if (!findings.length) {
    const title = '当前没有触发需要干预的规则';
    return notice('继续按复习计划学习，数据变化后诊断会自动更新。', { tone: 'success', title });
  }
  return html`<div class="columns">${findings.map(({ title, text }) => card({ title, subtitle: text }))}</div>`;
}

/**
 * @param {WrongWord[]} words
 * @param {boolean} [open]
 */
function repeatedWords(words, open) {
  /** @param {WrongWord} word */
  const note = ({ count }) => `近7天错 ${count} 次`;
  const rest = words.slice(REPEATED_SHOWN);
  return [
    wordList(`近 7 天重复错词（${words.length} 个）`, words.slice(0, REPEATED_SHOWN), note),
    rest.length > 0 &&
      disclosure({ title: `展开其余 ${rest.length} 个错词`, open }, wordList('', rest, note)),
  ];
}

/**
 * @template {WrongWord} Word
 * @param {string} title
 * @param {Word[]} words
 * @param {(word: Word) => string} note
 */
function wordList(title, words, note) {
  const rows = words.map((word) => listRow({ title: word.word, subtitle: word.meaning, value: note(word) }));
  return rows.length > 0 && listGroup({ title }, rows);
}
