import { Chain } from '../hooks.js';

// The document has one listener per kind of event. It offers the event to these steps, in this order, until
// one takes it; each area adds its handlers under its own step.

const CLICK_ORDER = /** @type {const} */ ([
  'practice-swipe-guard',
  'assistant',
  'startup-gate',
  'coaching-retry',
  'remote-tools',
  'external-tools',
  'quick-search',
  'guest-guard',
  'quick-swipe-guard',
  'speak',
  'title-bar',
  'floating-dock',
  'favorites',
  'route',
  'grammar',
  'word-formation',
  'example-lookup',
  'coaching',
  'navigate-back',
  'global-lookup',
  'article-library',
  'favorite-tabs',
  'relay-settings',
  'export-policy',
  'ai-story',
  'personal-wordbooks',
  'favorite-practice',
  'review-history',
  'user-wordbooks',
  'material-import',
  'teacher-content',
  'common-appendices',
  'display-settings',
  'vocabulary-tests',
  'word-corrections',
  'word-feedback',
  'confusion',
  'audio-training',
  'book-library',
  'statistics',
  'student-detail',
  'diagnosis',
  'reports',
  'quick-list',
  'word-relations',
  'study-distinction',
  'word-notes',
  'item-study',
  'study',
  'dictation',
  'settings',
  'account',
  'updates',
  'account-administration',
  'classroom',
  'people',
  'modal-backdrop',
]);

const SUBMIT_ORDER = /** @type {const} */ ([
  'assistant',
  'remote-tools',
  'guest-guard',
  'account-administration',
  'history-picker',
  'relay-settings',
  'export-policy',
  'ai-story',
  'personal-wordbooks',
  'teacher-content',
  'user-wordbooks',
  'word-feedback',
  'word-corrections',
  'audio-training',
  'coaching',
  'reminder',
  'reports',
  'settings',
  'account-profile',
  'student-tasks',
  'sign-in',
]);

const CHANGE_ORDER = /** @type {const} */ ([
  'item-study',
  'external-tools',
  'article-library',
  'user-wordbooks',
  'relay-settings',
  'export-policy',
  'vocabulary-tests',
  'coaching',
  'reports',
  'dictation',
  'settings',
  'account',
]);

const INPUT_ORDER = /** @type {const} */ ([
  'assistant',
  'grammar',
  'audio-training',
  'common-appendices',
  'word-notes',
  'user-wordbooks',
  'coaching',
  'dictation',
  'quick-search',
]);

const KEYDOWN_ORDER = /** @type {const} */ ([
  'sign-in',
  'study-order',
  'word-note-editor',
  'quick-page',
  'word-formation',
  'grammar',
  'confusion',
  'audio-training',
  'assistant',
  'study',
  'open-lookup',
  'escape',
  'back',
  'quick-search',
  'role-button',
  'quick-row',
]);

export function createDispatchers() {
  const dispatchers = {
    /** @type {Chain<(typeof CLICK_ORDER)[number], [MouseEvent]>} */
    click: new Chain(CLICK_ORDER),
    /** @type {Chain<(typeof SUBMIT_ORDER)[number], [SubmitEvent]>} */
    submit: new Chain(SUBMIT_ORDER),
    /** @type {Chain<(typeof CHANGE_ORDER)[number], [Event]>} */
    change: new Chain(CHANGE_ORDER),
    /** @type {Chain<(typeof INPUT_ORDER)[number], [Event]>} */
    input: new Chain(INPUT_ORDER),
    /** @type {Chain<(typeof KEYDOWN_ORDER)[number], [KeyboardEvent]>} */
    keydown: new Chain(KEYDOWN_ORDER),
  };

  document.addEventListener('click', (event) => dispatchers.click.offer(event));
  document.addEventListener('change', (event) => dispatchers.change.offer(event));
  document.addEventListener('input', (event) => dispatchers.input.offer(event));
  // While an input method is composing, Enter and Escape belong to it.
  document.addEventListener('keydown', (event) => event.isComposing || dispatchers.keydown.offer(event));
  document.addEventListener('submit', (event) => {
    // The page is one document: no form may load another.
    event.preventDefault();
    dispatchers.submit.offer(event);
  });
  return dispatchers;
}
