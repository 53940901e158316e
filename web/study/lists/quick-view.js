import { html } from '../../lib/html.js';
import { studyItemCacheKey } from '../../lib/items.js';
import {
  button,
  chip,
  cluster,
  emptyState,
  iconButton,
  input,
  page,
  pager,
  searchInput,
} from '../../ui/index.js';
import { QUICK_FILTERS } from './quick-filters.js';
import { rowMeaning, speakButton } from './rows.js';

/**
 * @typedef {object} QuickModel
 * @property {string} title the book's
 * @property {boolean} ofPhrases
 * @property {QuickState} quick
 * @property {Settings['accent']} accent
 * @property {number} total how many items pass the filter and the search
 * @property {number} pageCount
 * @property {readonly StudyItem[]} shown
 * @property {(item: StudyItem) => boolean} isMastered
 * @property {(item: StudyItem) => import('../../lib/html.js').Content} extraControls
 */

/** @param {QuickModel} model */
export function quickPage(model) {
  const { title, ofPhrases, quick, total, shown } = model;
  const noun = ofPhrases ? '词组' : '单词';
  const filterLabel = QUICK_FILTERS[quick.filter] ?? QUICK_FILTERS.all;
  const filters = Object.entries(QUICK_FILTERS).map(([value, label]) =>
    chip(label, { selected: label === filterLabel, attrs: { 'data-quick-filter': value } }),
  );
  const search = cluster(
    searchInput({
      label: `搜索${noun}或释义`,
      value: quick.search,
      attrs: { 'data-quick-search': true, placeholder: `搜索${noun}或释义` },
    }),
    button('搜索', { action: 'quick-search' }),
  );

  return page(
    { title: `快速筛${ofPhrases ? '词组' : '词'}`, subtitle: title, actions: search },
    html`<div class="spread">
      ${cluster(filters)}<span class="muted small" role="status">${filterLabel} · ${total} ${noun}</span>
    </div>`,
    shown.length
      ? html`<ul class="card card-flush word-list quick-list">${shown.map((item) => quickRow(item, model))}</ul>`
      : emptyState(`当前词书暂无${filterLabel}${noun}`, { icon: 'filter' }),
    quickPager(model),
  );
}

/**
 * @param {StudyItem} item
 * @param {QuickModel} model
 */
function quickRow(item, { quick, accent, isMastered, extraControls }) {
  const key = studyItemCacheKey(item);
  const ipa = accent === 'en-GB' ? item.ipaUk || item.ipaUs : item.ipaUs || item.ipaUk;
  const [revealed, mastered, open] = [
    Boolean(quick.revealed[key]),
    isMastered(item),
    quick.openActionKey === key,
  ];
  /** @param {string} action */
  const control = (action) => /** @type {const} */ ({ action, size: 'small', attrs: { 'data-item': key } });

  return html`<li class="quick-row ${open && 'is-open'}" tabindex="0" data-quick-row="${key}">
    <div class="word-row">
      <span class="word-row-word"><strong lang="en">${item.word}</strong>${ipa && html`<small>/${ipa}/</small>`}</span>
      ${speakButton(item.word)}
      ${iconButton(revealed ? 'eye-off' : 'eye', revealed ? '隐藏释义' : '显示释义', control('quick-reveal'))}
      ${revealed ? rowMeaning(item.meaning) : html`<span class="word-row-meaning is-hidden"></span>`}
      ${extraControls(item)}
      ${button(mastered ? '已掌握' : '掌握', {
        ...control('quick-toggle-master'),
        variant: mastered ? 'soft' : 'secondary',
        pressed: mastered,
      })}
      ${iconButton('more', '更多操作', { ...control('quick-actions'), pressed: open })}
    </div>
    <div class="quick-row-actions" ${!open && html`inert`}>
      ${button('详情', { ...control('quick-detail'), variant: 'primary' })}
      ${button('搜索', { ...control('quick-lookup'), variant: 'soft' })}
    </div>
  </li>`;
}

/** @param {QuickModel} model */
function quickPager({ quick, pageCount }) {
  const field = input({
    compact: true,
    value: quick.page + 1,
    attrs: { 'data-quick-page-input': true, 'aria-label': '页码', inputmode: 'numeric' },
  });
  const label = html`<span class="cluster">${field}<span>/ ${pageCount}</span></span>`;
  return pager({ page: quick.page, pageCount, attribute: 'data-quick-page', label });
}
