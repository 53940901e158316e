import { delegate } from '../../lib/delegate.js';
import { closest, isEditable } from '../../lib/dom.js';
import { currentModal } from '../../lib/modal.js';

const MOUSE_BACK_BUTTON = 3;

/** An area marks whatever else a guest may see but not use with `data-requires-account`. */
const NEEDS_ACCOUNT = '[data-requires-account], [data-home-study], [data-start-study]';
/** A guest's settings would be lost at sign-in, so only these forms take a guest's input. */
const OPEN_TO_GUESTS = '#authForm, [data-open-to-guests]';

/**
 * The shell's own steps in the dispatchers: routes, Back, modals and the guest guard.
 * @param {App} app
 */
export function installShellControls(app) {
  const { click, submit, keydown } = app.dispatch;

  /** @param {Event} event */
  function askGuestToSignIn(event) {
    event.preventDefault();
    app.showGuestLoginPrompt();
    return true;
  }
  click.add(
    'guest-guard',
    (event) => app.isGuestMode() && closest(event.target, NEEDS_ACCOUNT) && askGuestToSignIn(event),
  );
  submit.add(
    'guest-guard',
    (event) => app.isGuestMode() && !closest(event.target, OPEN_TO_GUESTS) && askGuestToSignIn(event),
  );

  /** @param {HTMLElement} element */
  function followRoute(element) {
    const { route = '', studentId } = element.dataset;
    if (element.classList.contains('icon-btn')) return app.goBack('ui');
    if (route === 'weak-words' && studentId) app.state.ui.studentId = studentId;
    return app.navigateTo(route);
  }
  click.add('route', delegate({ '[data-route]': followRoute }));
  click.add('navigate-back', delegate({ '[data-action="navigate-back"]': () => app.goBack('ui') }));
  click.add('settings', delegate({ '[data-action="modal-close"]': () => app.layers.dismissTopLayer('ui') }));

  // Selecting text in a sheet and letting go outside it also clicks the backdrop.
  /** @type {EventTarget | null} */
  let pressed = null;
  document.addEventListener('pointerdown', ({ target }) => (pressed = target), true);
  click.add('modal-backdrop', ({ target, isTrusted }) => {
    const onBackdrop = target === currentModal() && (pressed === target || !isTrusted);
    return onBackdrop && app.layers.dismissTopLayer('backdrop');
  });

  keydown.add('escape', (event) => event.key === 'Escape' && app.layers.dismissTopLayer('keyboard'));
  keydown.add('back', (event) => {
    const altLeft = event.altKey && event.key === 'ArrowLeft' && !isEditable(event.target);
    // On a shortcut card, Alt with an arrow moves the card.
    if (!(altLeft || event.key === 'BrowserBack') || closest(event.target, '[data-shortcut-id]'))
      return false;
    event.preventDefault();
    app.goBack('keyboard');
    return true;
  });
  keydown.add('role-button', (event) => {
    const { target, key } = event;
    if (key !== 'Enter' && key !== ' ') return false;
    if (!(target instanceof HTMLElement && target.matches('[role="button"][tabindex="0"]'))) return false;
    event.preventDefault();
    target.click();
    return true;
  });

  // Left alone, the engine would go back in its history as well.
  document.addEventListener(
    'mouseup',
    (event) => event.button === MOUSE_BACK_BUTTON && event.preventDefault(),
  );
  document.addEventListener('auxclick', (event) => event.button === MOUSE_BACK_BUTTON && app.goBack('mouse'));

  app.navigation.back.add('top-layer', app.layers.dismissTopLayer);
}
