import { vocabularyDateLabel } from '../lib/dates.js';
import { html } from '../lib/html.js';
import {
  button,
  card,
  disclosure,
  loadingState,
  meaningRows,
  section,
  sheet,
  textarea,
} from '../ui/index.js';
import { countLabel } from './groups.js';
import { typeLabel } from './labels.js';
import { readSnapshot } from './snapshot-text.js';

/** @import { Group } from './groups.js' */
/** @import { Report } from './reports.js' */

const LONGEST_NOTE = 2000;

/** @param {Group} group */
export function detailSheet(group) {
  const { word_snapshot: snapshot } = group.reports[0];
  /** @param {string} status */
  const marks = (status) => ({ 'data-correction-mark': status });
  const actions = [
    button('标记处理中', { attrs: marks('in_progress') }),
    button('无需修改', { attrs: marks('rejected') }),
    button('已修复', { attrs: marks('resolved'), variant: 'primary' }),
  ];
  const note = textarea({
    label: '管理员备注',
    name: 'adminNote',
    rows: 3,
    value: group.reports.find((report) => report.admin_note)?.admin_note,
    placeholder: '记录修复说明或驳回原因',
    attrs: { maxlength: LONGEST_NOTE },
  });
  return sheet(
    {
      title: group.word,
      subtitle: `${typeLabel(group.type)} · ${countLabel(group)}`,
      size: 'large',
      actions,
    },
    html`<div class="columns">
      ${card({ title: '用户当时看到的内容' }, snapshotMarkup(snapshot))}
      ${card({ title: '当前数据库最新内容' }, html`<div data-current-snapshot>${loadingState()}</div>`)}
    </div>`,
    disclosure(
      { title: '查看完整提交快照' },
      html`<pre class="code-block">${JSON.stringify(snapshot, null, 2)}</pre>`,
    ),
    section({ title: '用户描述与提交时间' }, group.reports.map(descriptionMarkup)),
    note,
  );
}

/**
 * @param {unknown} stored
 * @param {string} [withoutOptions] what stands where no question was recorded
 */
export function snapshotMarkup(stored, withoutOptions = '旧版反馈未记录') {
  const snapshot = readSnapshot(stored);
  const options = snapshot.question?.options.map(({ text, correct }) => text + (correct ? '（正确项）' : ''));
  const rows = [
    ['中文释义', snapshot.meanings.length > 0 && meaningRows(snapshot.meanings)],
    ['当时选项', options?.join('\n') ?? withoutOptions],
    ['词性', snapshot.partOfSpeech],
    ['音标', snapshot.pronunciations.join('　')],
    ['例句', snapshot.example],
    ['搭配', snapshot.collocations.join('\n')],
    ['词形', snapshot.inflections.join('、')],
    ['派生词', snapshot.derivations.join('\n')],
  ];
  const cells = rows.map(
    ([name, text]) => html`<dt>${name}</dt><dd class="feedback-text">${text || '—'}</dd>`,
  );
  return html`<dl class="snapshot-rows">${cells}</dl>`;
}

/** @param {Report} report */
function descriptionMarkup({ description, created_at, app_version, platform }) {
  const origin = [vocabularyDateLabel(created_at), app_version, platform].filter(Boolean).join(' · ');
  return html`<p class="feedback-note">
    <span class="feedback-text">${description || '未填写补充描述'}</span><span class="muted small">${origin}</span>
  </p>`;
}
