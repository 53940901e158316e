// How the catalogue orders and numbers the grammar points.
import { unique } from '../../lib/values.js';

const CATEGORY_ORDER =
  `名词与代词 冠词 数词与限定词 形容词与副词 介词 连词 动词 情态动词 时态 语态 时态语态综合
  非谓语 句法基础 句子结构 特殊句式 特殊结构 从句 定语从句 名词性从句 状语从句 长难句`.split(/\s+/);
const DIGITS = ['', ...'一二三四五六七八九'];

/** @param {GrammarStage} stage */
export function grammarStageLabel(stage) {
  return stage === 'senior' ? '高中' : '初中';
}

/** @param {number} number from 1 to 99 */
export function grammarCategoryOrdinal(number) {
  const [tens, units] = [Math.floor(number / 10), number % 10];
  if (tens === 0) return DIGITS[units];
  return `${tens > 1 ? DIGITS[tens] : ''}十${DIGITS[units]}`;
}

/** @param {string} category */
function rankOf(category) {
  const rank = CATEGORY_ORDER.indexOf(category);
  return rank < 0 ? CATEGORY_ORDER.length : rank;
}

/** @param {readonly GrammarPoint[]} points */
export function groupByCategory(points) {
  const titles = unique(points.map(({ category }) => category));
  titles.sort((left, right) => rankOf(left) - rankOf(right) || left.localeCompare(right, 'zh-CN'));
  return titles.map((title) => ({
    title,
    points: points
      .filter(({ category }) => category === title)
      .sort((left, right) => left.stage.localeCompare(right.stage) || left.order - right.order),
  }));
}
