import { html } from '../../lib/html.js';
import { LONGEST_WORDBOOK_TITLE } from '../../lib/vocabulary-text.js';
import { button, cluster, formActions, input, segmented, sheet, textarea } from '../../ui/index.js';

export const COMPOSER_FORM = 'userWordbookComposerForm';

const MODES = {
  simple: {
    label: '英文＋释义',
    field: '词条',
    hint: '每行一个词条：先写英文，再写中文释义。',
    placeholder: 'abandon 放弃\ncarbon neutrality 碳中和',
  },
  complete: {
    label: '完整词条',
    field: 'JSON',
    hint: '把提示词和材料交给 AI，再导入它生成的 JSON。最多 1000 个词条、5 MiB。',
    placeholder: '{"schema": "lumaquill.personal-vocabulary.v1", "entries": [ … ]}',
  },
};

/**
 * @param {import('./draft.js').UserWordbookDraft} draft
 * @param {string} label what the account calls its own books
 */
export function composerSheet({ targetWordbookId, title, importMode, rawByMode }, label) {
  const { field, hint, placeholder } = MODES[importMode];
  const items = Object.entries(MODES).map(([value, mode]) => ({ value, label: mode.label }));
  const tools = [
    importMode === 'complete' &&
      button('选择 JSON 文件', { size: 'small', icon: 'upload', action: 'choose-wordbook-json' }),
    button('AI 提示词', { size: 'small', icon: 'sparkles', action: 'open-wordbook-prompt' }),
  ];
  return sheet(
    {
      title: targetWordbookId ? '创建词书新版本' : `创建${label}`,
      subtitle: targetWordbookId && '保存为新版本，已布置给学生的旧版本保持不变。',
      size: 'large',
      actions: formActions(COMPOSER_FORM, '匹配并预览', button('取消', { action: 'modal-close' })),
    },
    html`<form id="${COMPOSER_FORM}" class="stack" novalidate>
      ${input({ label: '词书名称', name: 'title', value: title, placeholder: '例如：必修一 Unit 3', attrs: { maxlength: LONGEST_WORDBOOK_TITLE } })}
      <div class="spread">
        ${segmented({ label: '导入方式', attribute: 'data-import-mode', current: importMode, items })}${cluster(tools)}
      </div>
      ${textarea({ label: field, name: 'rawText', value: rawByMode[importMode], rows: 9, hint, placeholder, attrs: { spellcheck: 'false' } })}
      <input type="file" name="jsonFile" accept=".json,application/json" hidden />
    </form>`,
  );
}
