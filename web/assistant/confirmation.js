import { find } from '../lib/dom.js';
import { html } from '../lib/html.js';
import { closeOwnedModal, currentModal, openModal } from '../lib/modal.js';
import { button, sheet } from '../ui/index.js';

/** @type {Record<string, string>} */
const TITLES = {
  delete_wordbook: '删除词书',
  delete_article: '删除文章',
  delete_favorite_wordbook: '删除收藏词本',
};

/**
 * Asks the learner before a tool destroys something. Anything but their "确认" is a no.
 * @type {import('./tools/types.js').ToolServices['confirm']}
 */
export async function confirmToolCall(action, { name }, { signal, isCurrent }) {
  if (currentModal() || !isCurrent()) return false;
  const actions = [
    button('取消', { action: 'modal-close' }),
    button('确认', { variant: 'destructive', attrs: { 'data-assistant-confirm': true } }),
  ];
  const question = sheet(
    { title: TITLES[action] ?? '确认操作', size: 'small', actions },
    html`<p>${name}</p>`,
  );

  return new Promise((resolve) => {
    const close = () => closeOwnedModal(modal);
    const onClose = () => {
      signal.removeEventListener('abort', close);
      resolve(false);
    };
    const modal = openModal(question, { kind: 'assistant-confirm', onClose });
    signal.addEventListener('abort', close);
    find(modal, '[data-assistant-confirm]')?.addEventListener('click', ({ isTrusted }) => {
      // Another task could press the button through the page actions.
      if (!isTrusted) return;
      resolve(isCurrent());
      close();
    });
  });
}
