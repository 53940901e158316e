import { html } from '../../lib/html.js';
import {
  LONGEST_VOCABULARY_MEANING,
  LONGEST_VOCABULARY_TEXT,
  LONGEST_WORDBOOK_TITLE,
} from '../../lib/vocabulary-text.js';
import {
  badge,
  button,
  checkbox,
  cluster,
  formActions,
  input,
  notice,
  pager,
  sheet,
  textarea,
} from '../../ui/index.js';

/** @import { MaterialDraft } from './controller.js' */
/** @import { MaterialCandidate } from './matcher.js' */

export const MATERIAL_FORM = 'materialImportForm';
export const CANDIDATE_FORM = 'materialCandidateForm';
export const SOURCES = {
  article: { label: '粘贴文章', defaultTitle: '文章生词' },
  txt: { label: 'TXT 文件', defaultTitle: 'TXT 生词' },
};

const ROWS_PER_PAGE = 50;
const MATCH_LABELS = {
  exact: '官方词',
  inflection: '词形归并',
  ambiguous: '词形归并',
  variant: '拼写变体',
  phrase: '最长词组',
  unmatched: '未匹配',
};

/** @param {MaterialDraft} draft */
export function materialSheet({ title, text }) {
  const chooseFile = button('选择 TXT 文件', { icon: 'upload', action: 'choose-material-file' });
  return sheet(
    {
      title: '从材料提取生词',
      subtitle: '材料只在本机分析，原文和文件名都不会上传。',
      size: 'large',
      actions: formActions(MATERIAL_FORM, '分析粘贴内容', chooseFile),
    },
    html`<form id="${MATERIAL_FORM}" class="stack" novalidate>
      ${input({ label: '词书名称（可选）', name: 'title', value: title, placeholder: SOURCES.article.defaultTitle, attrs: { maxlength: LONGEST_WORDBOOK_TITLE } })}
      ${textarea({ label: '英文材料', name: 'text', value: text, rows: 11, placeholder: '粘贴英文文章、课文或试卷', attrs: { spellcheck: 'false' } })}
      <input type="file" name="materialFile" accept=".txt,text/plain" hidden />
    </form>`,
  );
}

/** @param {MaterialDraft} draft */
export function candidateSheet(draft) {
  const { title, sourceType, candidates } = draft;
  const choices = cluster(
    button('全选', { size: 'small', action: 'material-select-all' }),
    button('清空', { size: 'small', action: 'material-select-none' }),
  );
  return sheet(
    {
      title: '确认候选词',
      subtitle: `${SOURCES[sourceType].label} · ${candidates.length} 个候选词`,
      size: 'full',
      actions: formActions(
        CANDIDATE_FORM,
        '匹配所选词条',
        button('返回修改', { action: 'back-to-material-import' }),
      ),
    },
    html`<form id="${CANDIDATE_FORM}" class="stack" novalidate>
      ${input({ label: '词书名称', name: 'title', value: title, attrs: { maxlength: LONGEST_WORDBOOK_TITLE } })}
      ${notice('功能词默认未选。大小写、复数和时态已合并；最终只同步勾选的词条及频次，不同步材料原文。')}
      <div class="spread"><strong data-selected-count role="status">${selectedCount(draft)}</strong>${choices}</div>
      <div class="stack" data-candidate-rows>${candidateRows(draft)}</div>
    </form>`,
  );
}

/** @param {MaterialDraft} draft */
export function selectedCount({ candidates }) {
  return `已选 ${candidates.filter(({ selected }) => selected).length} 个`;
}

/** @param {MaterialDraft} draft */
export function candidateRows({ candidates, page }) {
  const first = page * ROWS_PER_PAGE;
  const rows = candidates
    .slice(first, first + ROWS_PER_PAGE)
    .map((candidate, offset) => row(candidate, first + offset));
  const pageCount = Math.ceil(candidates.length / ROWS_PER_PAGE);
  return html`<div class="import-rows">${rows}</div>${pager({ page, pageCount, attribute: 'data-material-page' })}`;
}

/**
 * @param {MaterialCandidate} candidate
 * @param {number} index
 */
function row(
  { inputText, meaningZh, selected, localMatchType, searchPack, frequency, observedForms },
  index,
) {
  const label = searchPack && localMatchType === 'exact' ? '搜索词' : MATCH_LABELS[localMatchType];
  return html`<div class="import-row candidate-row" data-row="${index}">
    ${checkbox({ name: 'selected', checked: selected, attrs: { 'aria-label': `选择 ${inputText}` } })}
    ${input({ name: 'inputText', value: inputText, attrs: { 'aria-label': '英文', maxlength: LONGEST_VOCABULARY_TEXT } })}
    ${input({ name: 'meaningZh', value: meaningZh, placeholder: '中文释义', attrs: { 'aria-label': `${inputText} 的释义`, maxlength: LONGEST_VOCABULARY_MEANING } })}
    ${badge(label, localMatchType === 'unmatched' ? 'neutral' : 'success')}
    <p class="import-row-note muted truncate">出现 ${frequency} 次 · 原文形式：${observedForms.join('、')}</p>
  </div>`;
}
