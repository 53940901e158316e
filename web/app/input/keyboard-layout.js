import { isEditable } from '../../lib/dom.js';

const FIELD_MARGIN_PX = 16;
/** These screens lay themselves out around the keyboard. */
const SELF_ARRANGING_ROUTES = ['ai-assistant', 'audio-dictation'];

/**
 * Tells the style sheets how much of the window an on-screen keyboard leaves, and keeps the field in view.
 * @param {App} app
 */
export function installKeyboardLayout(app) {
  const { classList, style } = document.documentElement;

  function update() {
    const { height, offsetTop } = window.visualViewport ?? { height: window.innerHeight, offsetTop: 0 };
    style.setProperty('--keyboard-inset', `${Math.max(0, window.innerHeight - height - offsetTop)}px`);
    style.setProperty('--keyboard-viewport-height', `${height}px`);
    style.setProperty('--assistant-viewport-height', `${height}px`);
    style.setProperty('--assistant-viewport-top', `${offsetTop}px`);

    const field = document.activeElement;
    const editing = classList.toggle('keyboard-open', isEditable(field));
    if (!field || !editing || SELF_ARRANGING_ROUTES.includes(app.state.route)) return;
    const { top, bottom } = field.getBoundingClientRect();
    if (top < offsetTop + FIELD_MARGIN_PX || bottom > offsetTop + height - FIELD_MARGIN_PX) {
      field.scrollIntoView({ block: 'center' });
    }
  }

  document.addEventListener('focusin', update);
  document.addEventListener('focusout', update);
  window.addEventListener('resize', update);
  window.visualViewport?.addEventListener('resize', update);
  window.visualViewport?.addEventListener('scroll', update);
  app.on.hidden.add(() => classList.remove('keyboard-open'));
}
