import { copyText } from '../../lib/clipboard.js';
import { find } from '../../lib/dom.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { createElement, html, paint } from '../../lib/html.js';
import { MODAL_CLOSED, currentModal } from '../../lib/modal.js';
import { isLongerThan } from '../../lib/vocabulary-text.js';
import { button, iconButton, loadingState, sheet, textarea } from '../../ui/index.js';

/** @import { ImportMode } from './draft.js' */

export const PROMPT_LAYER = 'wordbookPromptModal';
const LONGEST_PROMPT = 6000;

/**
 * Shows, copies and changes the prompt for an outside AI, in a layer over the composer.
 * @param {App} app
 * @param {WordbookModel} model
 */
export function createPromptEditor(app, model) {
  /** @type {{ layer: HTMLElement, mode: ImportMode, opener: Element | null } | null} */
  let shown = null;

  /** @param {ImportMode} mode */
  function currentWordbookPrompt(mode) {
    const { wordbookPrompt, completeWordbookPrompt } = app.state.settings;
    if (mode === 'complete') return model.upgradeCompleteWordbookPrompt(completeWordbookPrompt);
    return wordbookPrompt?.trim() || model.DEFAULT_WORDBOOK_PROMPT;
  }

  /** @param {ImportMode} mode */
  async function openWordbookPrompt(mode) {
    closeWordbookPrompt();
    const layer = createElement(html`<div id="${PROMPT_LAYER}" class="modal-mask"></div>`);
    shown = { layer, mode, opener: document.activeElement };
    document.body.append(layer);
    currentModal()?.addEventListener(MODAL_CLOSED, closeWordbookPrompt, { once: true });
    currentModal()?.toggleAttribute('inert', true);
    if (mode === 'complete' && app.privateLibrary.configured()) {
      show(null);
      await mirrorCompletePrompt().catch(warn('Word book prompt unavailable'));
    }
    if (shown?.layer === layer) show(currentWordbookPrompt(mode));
  }

  async function mirrorCompletePrompt() {
    const { rich_wordbook_prompt: prompt = '' } = await app.privateLibrary.getSettings();
    app.state.settings.completeWordbookPrompt = prompt;
    app.saveState();
  }

  /**
   * @param {string | null} prompt null while it is being read
   * @param {boolean} [editing]
   */
  function show(prompt, editing = false) {
    if (!shown) return;
    paint(shown.layer, promptSheet(prompt, editing));
    find(shown.layer, editing ? 'textarea' : '.sheet').focus();
  }

  function shownText() {
    return shown?.layer.querySelector('textarea')?.value ?? '';
  }

  async function saveWordbookPrompt() {
    const [editor, prompt] = [shown, shownText().trim()];
    if (!editor) return;
    if (isLongerThan(prompt, LONGEST_PROMPT)) return app.toast('提示词不能超过 6000 个字符');
    try {
      await (editor.mode === 'complete' ? saveCompletePrompt(prompt) : saveSimplePrompt(prompt));
      if (shown === editor) show(currentWordbookPrompt(editor.mode));
    } catch (error) {
      if (shown === editor) app.toast(`保存失败：${errorMessage(error)}`);
    }
  }

  /** @param {string} prompt */
  function saveSimplePrompt(prompt) {
    app.state.settings.wordbookPrompt = prompt || model.DEFAULT_WORDBOOK_PROMPT;
    app.saveSettings();
    app.toast('提示词已保存并同步到当前账号');
  }

  /** @param {string} prompt */
  async function saveCompletePrompt(prompt) {
    if (!app.privateLibrary.configured()) throw new Error('提示词同步暂不可用');
    await app.privateLibrary.patchSettings({ rich_wordbook_prompt: prompt });
    app.state.settings.completeWordbookPrompt = prompt;
    app.saveState();
    app.toast('完整词条提示词已保存');
  }

  async function copyWordbookPrompt() {
    app.toast((await copyText(shownText())) ? '提示词已复制' : '复制失败，请长按文本复制');
  }

  function closeWordbookPrompt() {
    if (!shown) return;
    const { layer, opener } = shown;
    shown = null;
    layer.remove();
    currentModal()?.toggleAttribute('inert', false);
    if (opener instanceof HTMLElement) opener.focus();
  }

  return {
    currentWordbookPrompt,
    openWordbookPrompt,
    editWordbookPrompt: () => show(shownText(), true),
    saveWordbookPrompt,
    copyWordbookPrompt,
    closeWordbookPrompt,
  };
}

/**
 * @param {string | null} prompt
 * @param {boolean} editing
 */
function promptSheet(prompt, editing) {
  const disabled = prompt === null;
  const actions = editing
    ? button('保存', { variant: 'primary', action: 'save-wordbook-prompt' })
    : [
        button('编辑', { icon: 'edit', action: 'edit-wordbook-prompt', disabled }),
        button('复制', { variant: 'primary', icon: 'copy', action: 'copy-wordbook-prompt', disabled }),
      ];
  return sheet(
    {
      title: 'AI 提示词',
      subtitle: editing
        ? '清空后保存，即可恢复默认提示词。'
        : '复制后连同材料一起发给任意 AI，再把结果导入澜羽。',
      size: 'large',
      actions,
      close: iconButton('close', '关闭', { action: 'close-wordbook-prompt' }),
      attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-label': 'AI 提示词', tabindex: -1 },
    },
    disabled
      ? loadingState('正在读取提示词...')
      : textarea({ value: prompt, rows: 14, attrs: { readonly: !editing, 'aria-label': '提示词' } }),
  );
}
