import { html } from '../../lib/html.js';
import { chunks } from '../../lib/values.js';
import {
  button,
  card,
  cluster,
  emptyState,
  errorState,
  input,
  loadingState,
  notice,
  page,
  segmented,
  select,
} from '../../ui/index.js';
import {
  choicesOf,
  DIRECTION_LABELS,
  OUTPUT_MODE_LABELS,
  POLICY_LABELS,
  PRINT_TYPE_LABELS,
  RANGE_LABELS,
} from '../labels.js';
import { localDateTimeValue } from '../open-time.js';
import { LIMITS, MAX_PAPER_ITEMS } from '../text.js';
import { LOADED_RANGES } from './ranges.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} ExportView
 * @property {DictationDraft} draft
 * @property {string} bookTitle
 * @property {TeacherDictationSource | null} teacher
 * @property {CustomDictationSelection | null} custom
 * @property {string | null} printType
 * @property {boolean} mayWithholdAnswers
 * @property {string} label
 * @property {readonly StudyItem[]} items
 * @property {string} rangeProblem what is wrong with a teacher's start and end, or ''
 * @property {number} missingCount of the range's items, those that are not loaded
 * @property {boolean} loading
 * @property {{ entries?: Content, error?: string } | null} guide
 * @property {string | null} answerUrl
 * @property {{ format: string, label: string } | null} busy
 */

const PREVIEW_ITEMS = 6;

/** @param {ExportView} view */
export function exportPage(view) {
  const { bookTitle, teacher, printType } = view;
  const subtitle = teacher && !printType ? `${bookTitle} · v${teacher.versionNo ?? 1}` : bookTitle;
  const printTypes = segmented({
    label: '打印类型',
    attribute: 'data-print-type',
    current: printType,
    items: choicesOf(PRINT_TYPE_LABELS),
    block: true,
  });
  return page(
    { title: '默写试卷', subtitle },
    printType && printTypes,
    printType === 'guide' ? guideCard(view) : paperForm(view),
  );
}

/** @param {ExportView} view */
function paperForm(view) {
  const online = view.draft.outputMode === 'online';
  return html`<div class="export-layout">
    ${card({ className: 'export-settings' }, rangeFields(view), paperFields(view))}
    <div class="stack">
      ${card({ className: 'paper-preview' }, preview(view))}
      <div class="export-buttons">
        ${exportButton(view, 'pdf', online ? '创建试卷并导出 PDF' : '导出离线普通 PDF')}
        ${exportButton(view, 'csv', '导出 CSV')}
      </div>
      ${online && view.answerUrl && answerAddress(view.answerUrl)}
    </div>
  </div>`;
}

/**
 * The options of a control that edits the draft.
 * @param {DictationDraft} draft
 * @param {keyof DictationDraft} name
 * @param {string} label
 * @param {import('../../ui/element.js').Attributes} [attrs]
 */
function bound(draft, name, label, attrs) {
  return { label, value: draft[name], attrs: { 'data-dictation-field': name, ...attrs } };
}

/** @param {ExportView} view */
function rangeFields({ draft, teacher, custom }) {
  const title = input(bound(draft, 'title', '试卷标题', { maxlength: LIMITS.title }));
  if (!teacher) {
    const labels = { ...RANGE_LABELS, ...(custom?.label && { custom: custom.label }) };
    return [
      title,
      select({ ...bound(draft, 'range', '词汇范围'), items: choicesOf(labels) }),
      button('选择某天的新学 / 复习', { variant: 'soft', icon: 'calendar', action: 'pick-dictation-day' }),
    ];
  }
  const bounds = { min: 1, max: teacher.items.length };
  return [
    title,
    select({ label: '词汇范围', disabled: true, items: [{ value: 'all', label: '按词书序号选择' }] }),
    html`<div class="columns">
      ${input({ ...bound(draft, 'rangeStart', '开始序号', bounds), type: 'number' })}
      ${input({ ...bound(draft, 'rangeEnd', '结束序号', bounds), type: 'number' })}
    </div>`,
    html`<p class="muted small">共 ${teacher.items.length} 个词条，单份试卷最多 ${MAX_PAPER_ITEMS} 题。</p>`,
  ];
}

/** @param {ExportView} view */
function paperFields({ draft, printType, mayWithholdAnswers }) {
  if (printType === 'answers') return null;
  const outputMode = select({
    ...bound(draft, 'outputMode', '试卷类型'),
    items: choicesOf(OUTPUT_MODE_LABELS),
  });
  if (draft.outputMode !== 'online') return outputMode;

  const policies = choicesOf(POLICY_LABELS).filter(
    ({ value }) => mayWithholdAnswers || value === 'immediate',
  );
  const openAt = bound(draft, 'openAt', '开放时间', { min: localDateTimeValue(Date.now()) });
  return [
    outputMode,
    html`<div class="columns">
      ${select({ ...bound(draft, 'direction', '出题方向'), items: choicesOf(DIRECTION_LABELS) })}
      ${select({ ...bound(draft, 'answerPolicy', '答案开放'), items: policies })}
    </div>`,
    draft.answerPolicy === 'scheduled' && input({ ...openAt, type: 'datetime-local' }),
    html`<p class="muted small">二维码使用随机访问令牌，不包含答案、试卷 ID 或单词内容。</p>`,
  ];
}

/** @param {ExportView} view */
export function preview(view) {
  const { draft, label, loading, printType } = view;
  const online = draft.outputMode === 'online';
  const direction = online || (printType && printType !== 'answers') ? draft.direction : null;
  const kind = direction ? (direction === 'zh_to_en' ? '中译英' : '英译中') : '离线词义对照';
  const header = html`<div class="spread">
    <strong class="paper-brand">Lumaquill</strong>
    <span class="muted small">${label} · ${loading ? '正在读取' : kind}</span>
  </div>`;
  if (loading) return [header, loadingState(`正在读取${LOADED_RANGES[draft.range]}...`)];

  const items = online ? view.items.filter(LumaquillDictationExport.isSupportedItem) : view.items;
  const count =
    items.length < view.items.length
      ? `可生成 ${items.length} 题；当前范围中的官方词组暂不进入联网试卷。`
      : `共 ${items.length} 题`;
  const nothing = view.rangeProblem
    ? emptyState(view.rangeProblem, { icon: 'file', text: '请修改开始序号或结束序号。' })
    : emptyState('当前范围没有可出题的词汇', { icon: 'file', text: '换一个范围试试。' });
  return [
    header,
    items.length > 0 ? previewTable(items.slice(0, PREVIEW_ITEMS), direction) : nothing,
    html`<p class="muted small">${count}</p>`,
    shortfall(view),
  ];
}

/** @param {ExportView} view */
function shortfall({ draft, items, missingCount, custom, teacher }) {
  if (missingCount > 0) {
    const loaded = `${items.length}/${items.length + missingCount}`;
    return notice(`已读取 ${loaded} 个${LOADED_RANGES[draft.range]}，请联网后重试`, { tone: 'warning' });
  }
  const isPartial = !teacher && draft.range === 'custom' && custom?.incomplete;
  return isPartial && notice('当天学习记录或词条尚未完整读取，请联网后重试', { tone: 'warning' });
}

/**
 * @param {readonly StudyItem[]} items
 * @param {string | null} direction null shows both sides
 */
function previewTable(items, direction) {
  /** @param {StudyItem | undefined} item */
  const cells = (item) => {
    const { word, meaning } = LumaquillDictationExport.sidesOf(item);
    return html`<td lang="en">${direction !== 'zh_to_en' && word}</td>
      <td><span>${direction !== 'en_to_zh' && meaning}</span></td>`;
  };
  // Two to a row, as the printed table has them.
  const rows = chunks(items, 2).map(([left, right]) => html`<tr>${cells(left)}${cells(right)}</tr>`);
  return html`<table aria-label="试卷预览">
    <thead><tr><th>Word</th><th>Meaning</th><th>Word</th><th>Meaning</th></tr></thead>
    <tbody>${rows}</tbody>
  </table>`;
}

/** @param {string} url */
function answerAddress(url) {
  const hint = '不印在默写卷上；可复制后在电脑浏览器打开。';
  return card(
    {},
    input({ label: '电脑答案网址', value: url, hint, attrs: { readonly: true, 'data-answer-url': true } }),
    cluster(
      html`<a class="button button-secondary button-small" href="${url}" target="_blank" rel="noreferrer">打开网址</a>`,
      button('复制网址', { size: 'small', icon: 'copy', action: 'copy-dictation-url' }),
    ),
  );
}

/** @param {ExportView} view */
function guideCard(view) {
  const { entries, error } = view.guide ?? {};
  const retry = button('重试', { action: 'retry-dictation-guide' });
  const waiting = error
    ? errorState('提纲暂时无法生成', { text: error, actions: retry })
    : loadingState('正在读取已有例句…');
  const subtitle = [view.teacher?.studentName, `共 ${view.items.length} 词`].filter(Boolean).join(' · ');
  const actions = exportButton(view, 'pdf', '下载 PDF');
  return card({ title: '教师带背提纲', subtitle, actions, className: 'guide-preview' }, entries ?? waiting);
}

/**
 * @param {ExportView} view
 * @param {'pdf' | 'csv'} format
 * @param {string} label
 */
function exportButton({ busy }, format, label) {
  return button(busy?.format === format ? busy.label : label, {
    variant: format === 'pdf' ? 'primary' : 'secondary',
    icon: format === 'pdf' ? 'download' : undefined,
    disabled: Boolean(busy),
    attrs: { 'data-dictation-export': format, 'data-requires-account': true },
  });
}
