// The pages for reading the word-formation course.
import { html } from '../../lib/html.js';
import { button, card, emptyState, listRow, notice, page, section } from '../../ui/index.js';
import { fold } from '../fold.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} Equations How words are built, as far as the word relations have been read.
 * @property {'idle' | 'loading' | 'ready' | 'error'} status
 * @property {(word: string) => Content} of nothing for a word without one
 */

const GENERIC_NOTE = '结合词缀和例词记忆词义；历史词干与现代拼写可能不同。';

/** @param {FormationCourse} course */
export function categoriesPage({ description, categories }) {
  return page(
    { title: '构词规律', subtitle: description },
    html`<div class="grid formation-categories">${categories.map(categoryCard)}</div>`,
  );
}

/** @param {FormationCategory} category */
function categoryCard(category) {
  const { id, title, description, items } = category;
  return card(
    { clickable: true, attrs: { 'data-knowledge-category': id, disabled: items.length === 0 } },
    html`<span class="formation-category">
      <span class="icon-tile">${[...title][0]}</span>
      <span class="list-row-text">
        <strong>${title}</strong><small>${items.length > 0 ? sizeOf(category, id) : '内容预留'}</small>
      </span>
    </span>
    <span class="muted small">${description}</span>`,
  );
}

/**
 * @param {{ items: FormationLesson[], uniqueWordCount: number }} lessons
 * @param {string} categoryId
 */
function sizeOf({ items, uniqueWordCount }, categoryId) {
  return categoryId === 'root'
    ? `${items.length} 个词根 · 覆盖 ${uniqueWordCount} 词`
    : `${items.length} 个知识点`;
}

/**
 * @param {FormationCategory} category
 * @param {Set<string>} expandedGroups
 */
export function categoryPage(category, expandedGroups) {
  const { id, title, description, items, groups, quiz } = category;
  if (items.length === 0) {
    return page({ title }, emptyState('这里还没有知识点', { text: '后续可以直接在本地 JSON 中补充。' }));
  }
  const start = button(`开始 · ${quiz.length} 题`, {
    variant: 'primary',
    icon: 'shuffle',
    action: 'knowledge-start-mixed-quiz',
    attrs: { 'data-knowledge-quiz-scope': 'category' },
  });
  return page(
    { title, subtitle: description },
    card({ title: `${title}综合练习`, subtitle: sizeOf(category, id), actions: start }),
    groups.map((group) => groupBlock(group, id, expandedGroups)),
  );
}

/**
 * @param {FormationGroup} group
 * @param {string} categoryId
 * @param {Set<string>} expandedGroups
 */
function groupBlock(group, categoryId, expandedGroups) {
  const { id, title, items, quiz } = group;
  const size = sizeOf(group, categoryId);
  const start = button(`本组混合练习 · ${quiz.length} 题`, {
    variant: 'soft',
    size: 'small',
    action: 'knowledge-start-mixed-quiz',
    attrs: { 'data-knowledge-quiz-scope': 'group', 'data-knowledge-group': id },
  });
  const lessons = html`<div class="formation-lessons">${items.map(lessonRow)}</div>`;
  if (categoryId !== 'root') return card({ title, subtitle: size, actions: start, flush: true }, lessons);

  const header = {
    title,
    aside: size,
    open: expandedGroups.has(id),
    attrs: { 'data-knowledge-group-toggle': id },
  };
  return fold(header, html`<div class="formation-group-start">${start}</div>`, lessons);
}

/** @param {FormationLesson} lesson */
function lessonRow({ id, title, pattern }) {
  return listRow({
    title: html`<strong>${title}</strong>`,
    subtitle: pattern,
    clickable: true,
    attrs: { 'data-knowledge-item': id },
  });
}

/**
 * @param {FormationCategory} category
 * @param {FormationLesson} lesson
 * @param {Equations} equations
 */
export function lessonPage(category, lesson, equations) {
  const { title, type, groupTitle, rule, pattern, note, examples, quiz } = lesson;
  const start = button('拼写练习', {
    variant: 'primary',
    icon: 'keyboard',
    action: 'knowledge-start-quiz',
    disabled: quiz.length === 0,
  });
  const rows = examples.map((example) => exampleRow(example, equations));
  return page(
    // A category of one group is often named as its group is, and needs saying only once.
    {
      title,
      subtitle: [...new Set([category.title, groupTitle])].join(' · '),
      actions: start,
      width: 'narrow',
    },
    card(
      { title: '规则说明' },
      html`<p>${rule}</p>`,
      pattern &&
        html`<p class="formation-pattern"><span class="muted small">构词规律</span><strong>${pattern}</strong></p>`,
      note && note !== GENERIC_NOTE && notice(note),
    ),
    section(
      { title: type === 'root' ? '例词' : '高频例词', aside: `${examples.length} 组 · ${quiz.length} 题` },
      card({ flush: true }, rows.length > 0 ? rows : emptyState('暂时没有例词。', { compact: true })),
    ),
  );
}

/**
 * @param {FormationExample} example
 * @param {Equations} equations
 */
function exampleRow({ from, to, meaning, explanation }, equations) {
  return html`<div class="formation-example">
    <div class="spread">
      <span class="formation-words" lang="en">${from && `${from} → `}<strong>${to}</strong></span>
      ${meaning && html`<span>中文：${meaning}</span>`}
    </div>
    <div class="muted small">${equations.of(to) || explanation || missingEquation(equations)}</div>
  </div>`;
}

/** @param {Equations} equations */
function missingEquation({ status }) {
  if (status === 'ready') return '暂无构词解析';
  if (status !== 'error') return '正在读取构词解析…';
  return button('构词解析读取失败，重试', {
    variant: 'link',
    size: 'small',
    action: 'retry-knowledge-example-roots',
  });
}
