import { find } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { openModal } from '../../lib/modal.js';
import { button, sheet } from '../../ui/index.js';

/**
 * Asks before something is lost.
 * @param {{ title: string, text: string, label: string, variant: 'primary' | 'destructive' }} question
 * @param {() => unknown} proceed
 */
export function confirmInSheet({ title, text, label, variant }, proceed) {
  const actions = [
    button('取消', { action: 'modal-close' }),
    button(label, { variant, action: 'article-confirm' }),
  ];
  const modal = openModal(sheet({ title, actions, size: 'small' }, html`<p>${text}</p>`), {
    kind: 'article-confirm',
  });
  find(modal, '[data-action="article-confirm"]').addEventListener('click', () => {
    modal.remove();
    proceed();
  });
}
