// The grammar catalogue, and the page of one point.
import { html } from '../../lib/html.js';
import { unique } from '../../lib/values.js';
import { badge, button, emptyState, listRow, notice, page, stats, tabs } from '../../ui/index.js';
import { fold } from '../fold.js';
import { correctAnswerLine, quizFeedback } from '../quiz-parts.js';
import { isUnfinished } from '../rounds/round.js';
import { favoritesMarkup } from '../rounds/view.js';
import { grammarCategoryOrdinal, grammarStageLabel, groupByCategory } from './ordering.js';

/** @import { Round } from '../rounds/round.js' */
/** @typedef {{ question: GrammarQuestion, point: GrammarPoint }} FavoriteRow */

const STAGE_TABS = [
  { value: 'all', label: '全部' },
  { value: 'junior', label: '初中' },
  { value: 'senior', label: '高中' },
  { value: 'favorites', label: '收藏' },
];

/**
 * @param {{ stage: string, expandedCategories: Set<string> }} view
 * @param {GrammarPoint[]} allPoints
 * @param {FavoriteRow[]} favorites
 */
export function cataloguePage({ stage, expandedCategories }, allPoints, favorites) {
  const points = allPoints.filter((point) => stage === 'all' || point.stage === stage);
  const [figures, content] =
    stage === 'favorites'
      ? [favoriteFigures(favorites), favoriteList(favorites)]
      : [
          [{ label: '知识点', value: points.length }, ...contentFigures(points)],
          categoryBlocks(points, stage, expandedCategories),
        ];
  return page(
    { title: '语法学习', subtitle: '先读规则和例句，再做题巩固' },
    stats(figures, { tiles: true }),
    tabs({ label: '学段', attribute: 'data-grammar-stage', items: STAGE_TABS, current: stage }),
    content,
  );
}

/** @param {GrammarPoint[]} points */
function contentFigures(points) {
  return [
    { label: '核心规则', value: points.flatMap(({ coreRules }) => coreRules).length },
    { label: '英中例句', value: points.flatMap(({ examples }) => examples).length },
    { label: '关联题目', value: points.flatMap(({ questions }) => questions).length },
  ];
}

/** @param {FavoriteRow[]} favorites */
function favoriteFigures(favorites) {
  return [
    { label: '知识点', value: unique(favorites.map(({ point }) => point)).length },
    { label: '收藏题目', value: favorites.length },
    { label: '可练习', value: favorites.length },
  ];
}

/** @param {FavoriteRow[]} favorites */
function favoriteList(favorites) {
  const rows = favorites.map(({ question, point }) => ({
    id: question.id,
    text: question.question,
    source: `${point.title} · ${grammarStageLabel(point.stage)}`,
    badge: typeBadge(question),
  }));
  return favoritesMarkup('grammar', rows);
}

/**
 * @param {GrammarPoint[]} points
 * @param {string} stage
 * @param {Set<string>} expanded
 */
function categoryBlocks(points, stage, expanded) {
  if (points.length === 0) return emptyState('当前学段暂无内容', { icon: 'branch' });
  const blocks = groupByCategory(points).map((category, index) => {
    const key = `${stage}:${category.title}`;
    const header = {
      title: `${grammarCategoryOrdinal(index + 1)}、${category.title}`,
      aside: `${category.points.length} 个知识点`,
      open: expanded.has(key),
      attrs: { 'data-grammar-category': key },
    };
    return fold(header, category.points.map(pointRow));
  });
  return html`<div class="stack tight">${blocks}</div>`;
}

/** @param {GrammarPoint} point */
function pointRow({ id, title, stage, questions }) {
  const label = grammarStageLabel(stage);
  return listRow({
    leading: html`<span class="icon-tile tone-${stage === 'senior' ? 'warning' : 'brand'}">${label[0]}</span>`,
    title,
    subtitle: `${label} · ${questions.length} 道题`,
    clickable: true,
    attrs: { 'data-grammar-point': id },
  });
}

/**
 * @param {GrammarPoint} point
 * @param {Round} round
 * @param {Set<string>} expandedSections
 */
export function pointPage(point, round, expandedSections) {
  const { id, title, stage, category, coreRules, questions, stageBoundaryNote } = point;
  const key = `${id}:rules`;
  const start = button(startLabel(round), {
    variant: 'primary',
    icon: 'play',
    action: 'grammar-start-practice',
    disabled: questions.length === 0,
  });
  const header = {
    title: '核心规则',
    aside: `${coreRules.length} 条`,
    open: expandedSections.has(key),
    attrs: { 'data-grammar-section': key },
  };
  const rules = coreRules.map((rule, index) => ruleBlock(rule, index, point.examples));
  return page(
    { title, subtitle: `${grammarStageLabel(stage)} · ${category}`, actions: start, width: 'narrow' },
    stats(contentFigures([point]), { tiles: true }),
    stageBoundaryNote && notice(stageBoundaryNote),
    fold(header, rules.length > 0 ? rules : emptyState('暂时没有核心规则。', { compact: true })),
  );
}

/** @param {Round} round */
function startLabel(round) {
  const count = round.questionIds.length;
  if (count === 0) return '练习题准备中';
  if (isUnfinished(round)) return `继续练习 · 第 ${round.index + 1}/${count} 题`;
  return `${round.completedOnce ? '重新测试' : '开始练习'} · ${count} 题`;
}

/**
 * @param {GrammarPoint['coreRules'][number]} rule
 * @param {number} index
 * @param {GrammarPoint['examples']} examples
 */
function ruleBlock({ id, title, content }, index, examples) {
  const linked = examples
    .filter(({ ruleIds }) => ruleIds.includes(id))
    .map(
      ({ sentence, translation }) =>
        html`<div class="grammar-example"><p lang="en">${sentence}</p><p class="muted small">${translation}</p></div>`,
    );
  return html`<article class="grammar-rule">
    <h3>规则 ${index + 1} · ${title}</h3><p class="grammar-rule-text">${content}</p>${linked}
  </article>`;
}

/** @param {GrammarQuestion} question */
export function typeBadge({ options }) {
  return badge(options.length > 0 ? '单选题' : '填空题', 'brand');
}

/**
 * @param {GrammarQuestion} question
 * @param {boolean} correct
 */
export function grammarFeedback({ acceptedAnswers, explanation }, correct) {
  return quizFeedback(
    correct,
    '解析',
    correctAnswerLine(acceptedAnswers.join(' / ')),
    html`<p>${explanation}</p>`,
  );
}
