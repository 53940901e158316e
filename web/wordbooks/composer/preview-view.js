import { html } from '../../lib/html.js';
import {
  LONGEST_VOCABULARY_MEANING,
  LONGEST_VOCABULARY_TEXT,
  LONGEST_WORDBOOK_TITLE,
} from '../../lib/vocabulary-text.js';
import {
  button,
  formActions,
  iconButton,
  input,
  notice,
  pager,
  select,
  sheet,
  textarea,
} from '../../ui/index.js';
import { entryEditor } from './entry-editor.js';

/** @import { DraftItem, UserWordbookDraft } from './draft.js' */
/** @typedef {{ draft: UserWordbookDraft, page: number, expanded: DraftItem | null, model: WordbookModel }} Preview */

export const PREVIEW_FORM = 'userWordbookPreviewForm';
export const ROWS_PER_PAGE = 50;

/** @param {UserWordbookDraft} draft */
export function previewSummary({ items }) {
  return `${items.length} 个词条 · ${items.filter(({ target }) => target).length} 个已匹配`;
}

/** @param {Preview} preview */
export function previewSheet(preview) {
  const { draft } = preview;
  const title = {
    label: '词书名称',
    name: 'title',
    value: draft.title,
    attrs: { maxlength: LONGEST_WORDBOOK_TITLE },
  };
  return sheet(
    {
      title: '导入预览',
      subtitle: html`<span data-preview-summary>${previewSummary(draft)}</span>`,
      size: 'full',
      actions: formActions(
        PREVIEW_FORM,
        '确认并保存',
        button('返回修改', { action: 'edit-user-wordbook-import' }),
      ),
    },
    html`<form id="${PREVIEW_FORM}" class="stack" novalidate>
      ${input(title)}${remarks(preview)}
      <div class="stack" data-preview-rows>${previewRows(preview)}</div>
    </form>`,
  );
}

/** @param {Preview} preview */
function remarks({ draft: { duplicateCount, importWarnings, completeDocument }, model }) {
  return [
    duplicateCount > 0 && notice(`已${completeDocument ? '合并' : '跳过'} ${duplicateCount} 个重复词条`),
    importWarnings.length > 0 && notice(model.describeProblems(importWarnings), { tone: 'warning' }),
  ];
}

/** @param {Preview} preview */
export function previewRows(preview) {
  const { page, draft } = preview;
  const first = page * ROWS_PER_PAGE;
  const rows = draft.items
    .slice(first, first + ROWS_PER_PAGE)
    .map((item, offset) => row(item, first + offset, preview));
  const pageCount = Math.ceil(draft.items.length / ROWS_PER_PAGE);
  return html`<div class="import-rows">${rows}</div>${pager({ page, pageCount, attribute: 'data-preview-page' })}`;
}

/**
 * @param {DraftItem} item
 * @param {number} index
 * @param {Preview} preview
 */
function row(item, index, { expanded, model }) {
  const number = index + 1;
  /** @type {(field: string, label: string, maxlength?: number) => Record<string, string | number | undefined>} */
  const named = (field, label, maxlength) => ({
    'data-field': field,
    'aria-label': `第 ${number} 个词条的${label}`,
    maxlength,
  });
  const choices = [
    ...item.candidates.map(({ targetId, displayText, matchStatus }) => ({
      value: targetId,
      label: `${displayText} · ${model.matchStatusLabel(matchStatus)}`,
    })),
    { value: '', label: `保留为用户词条 · ${item.completeEntry ? '使用完整资料' : '暂无详细资料'}` },
  ];
  const open = expanded === item;
  const meaning = item.completeEntry
    ? html`<div class="spread">
        <span class="import-row-meaning small" data-row-meaning>${item.meaningZh}</span>
        ${button(open ? '收起' : '编辑资料', { size: 'small', action: 'toggle-complete-preview', attrs: { 'aria-expanded': String(open) } })}
      </div>`
    : textarea({
        value: item.meaningZh,
        rows: item.meaningZh.split('\n').length,
        placeholder: '中文释义',
        attrs: named('meaning', '释义', LONGEST_VOCABULARY_MEANING),
      });
  return html`<div class="import-row preview-row" data-row="${index}">
    <span class="muted small">${number}</span>
    ${input({ value: item.inputText, attrs: named('english', '英文', LONGEST_VOCABULARY_TEXT) })} ${meaning}
    ${select({ items: choices, value: item.target?.targetId ?? '', attrs: named('target', '关联') })}
    ${iconButton('trash', `删除第 ${number} 个词条`, { action: 'delete-user-wordbook-preview' })}
    <p class="import-row-note muted truncate" data-row-note>${associationNote(item)}</p>
    ${open && item.completeEntry && entryEditor(item.completeEntry)}
  </div>`;
}

/** @param {DraftItem} item */
export function associationNote({ target, meaningZh }) {
  return target ? `官方目标：${target.displayText}；用户释义：${meaningZh}` : '';
}
