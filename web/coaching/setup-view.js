import { officialBookDisplayName } from '../lib/book-names.js';
import { html } from '../lib/html.js';
import { representativeMeaning } from '../lib/meanings.js';
import {
  badge,
  button,
  card,
  checkbox,
  cluster,
  emptyState,
  errorState,
  input,
  loadingState,
  notice,
  page,
  section,
  select,
} from '../ui/index.js';

/**
 * @typedef {object} SetupModel
 * @property {import('./setup.js').Setup} setup
 * @property {import('./operations.js').Operations} operations
 * @property {CoachingJoins} joins
 */

export const PAGE_HEADING = { title: '单词带背', subtitle: '带学生逐词学习，学习记录只写入学生的账号' };

/**
 * @param {string} label
 * @param {string} name
 * @param {Parameters<typeof button>[1]} [options]
 */
function command(label, name, options) {
  return button(label, { ...options, attrs: { 'data-coaching-action': name } });
}

/** @param {SetupModel} model */
export function setupPage(model) {
  const { setup, operations, joins } = model;
  const error = operations.error();
  const lessons =
    joins.classroom &&
    cluster(
      command('记录', 'history', { variant: 'ghost', size: 'small', icon: 'history' }),
      command('视频上课', 'classroom', { variant: 'soft', size: 'small', icon: 'video' }),
    );
  return page(
    { ...PAGE_HEADING, className: 'coaching', attrs: { 'aria-busy': String(operations.isBusy()) } },
    card({}, formMarkup(model)),
    error && html`<div class="coaching-error" role="alert">${notice(error, { tone: 'danger' })}</div>`,
    section(
      { title: '选择单词', aside: lessons },
      html`<div class="card card-flush coaching-list">
        <div class="coaching-actions">${actionsMarkup(model)}</div>
        <div class="coaching-words">${wordsMarkup(setup)}</div>
      </div>`,
    ),
  );
}

/** @param {SetupModel} model */
function formMarkup({ setup, operations }) {
  const { overview, selection, student, book, excluding } = setup;
  const { amountError = '', excludedCount = 0 } = selection?.summary() ?? {};
  const students = overview.students.map(({ id, name }) => ({ value: id, label: name }));
  const books = overview.books.map(({ id, name, count }) => ({
    value: id,
    label: `${officialBookDisplayName(name)}（${count} 词）`,
  }));
  const amount = input({
    label: '单词数量',
    value: setup.amount(),
    placeholder: '例如 20',
    disabled: !selection,
    attrs: {
      'data-coaching-amount': true,
      'aria-invalid': String(Boolean(amountError)),
      inputmode: 'numeric',
      autocomplete: 'off',
    },
  });
  const excluded = excludedCount > 0 && html` <span class="muted">（已排除 ${excludedCount} 词）</span>`;

  return html`<form class="coaching-form">
    <fieldset ${operations.isBusy() && html`disabled`}>
      ${select({ label: '学生', value: student.id, items: students, attrs: { 'data-coaching-student': true } })}
      ${select({ label: '词书', value: book.id, items: books, attrs: { 'data-coaching-book': true } })}
      <div class="coaching-amount">${amount}${button('选取', { type: 'submit', disabled: !selection })}</div>
      ${checkbox({ label: ['排除已学和已掌握词', excluded], checked: excluding, attrs: { 'data-coaching-exclude': true } })}
      <span class="field-error coaching-amount-error" role="alert">${amountError}</span>
    </fieldset>
  </form>`;
}

/** @param {SetupModel} model */
export function actionsMarkup({ setup: { selection }, joins }) {
  const count = selection?.selectedItems().length ?? 0;
  const disabled = count === 0;
  const resumes = selection?.resumable() && !joins.classroom?.groupActive();
  return html`<strong role="status">已选 ${count} 词</strong>
    ${cluster(
      command('快速筛词', 'quick', { icon: 'filter', disabled: !selection }),
      command('标记已学', 'paper', { icon: 'checklist', disabled }),
      joins.print && command('打印材料', 'print', { icon: 'print', disabled }),
      command(resumes ? '继续带背' : '开始带背', 'start', { variant: 'primary', icon: 'play', disabled }),
    )}`;
}

/** @param {SetupModel['setup']} setup */
export function wordsMarkup({ selection, loadError }) {
  if (loadError) {
    const actions = command('重新读取', 'retry', { variant: 'primary' });
    return html`<div class="coaching-error">${errorState(loadError, { actions })}</div>`;
  }
  if (!selection) return loadingState('正在读取词书…');
  const { shown, selected, hiddenCount } = selection.summary();
  if (!shown.length) return emptyState('没有符合条件的单词', { icon: 'filter' });
  return html`<ul>${shown.map((item) => wordRow(item, selected.has(item.contentId), selection.facts))}</ul>
    ${hiddenCount > 0 && html`<div class="coaching-more">${command('加载更多', 'more', { variant: 'soft' })}</div>`}`;
}

/**
 * @param {StudyItem} item
 * @param {boolean} checked
 * @param {import('./facts.js').Facts} facts
 */
function wordRow(item, checked, facts) {
  const id = item.contentId;
  const status = facts.isMastered(id)
    ? badge('已掌握', 'success')
    : facts.isStudied(id) && badge('已学', 'brand');
  return html`<li><label class="coaching-word">
    ${checkbox({ checked, attrs: { 'data-coaching-word': id } })}
    <strong lang="en">${item.word}</strong>
    <span class="truncate muted">${representativeMeaning(item)}</span>${status}
  </label></li>`;
}
