// What the assistant may neither see nor touch on a page.

const HIDDEN = '[已隐藏]';
const SHORTEST_SECRET = 3;

export const FIELDS = 'input, textarea, select';
const ALWAYS_PRIVATE =
  'input[type="password"], input[type="file"], [autocomplete="one-time-code"], [data-assistant-input]';
const PRIVATE_NAME =
  /api[ _-]?key|(?:access|refresh)[ _-]?token|secret|password|credential|authorization|密钥|口令|密码|验证码|访问令牌|认证令牌/i;
const CREDENTIAL = new RegExp(
  [/lq_[0-9a-f]{64}/, /sk-[\w-]{12,}/, /eyJ[\w-]*\.[\w-]+\.[\w-]+/, /[Bb]earer\s+[\w.~-]{16,}/]
    .map(({ source }) => source)
    .join('|'),
  'g',
);

/** Answers that count for the learner. */
const SCORED = [
  '[data-study-option]',
  '[data-knowledge-option]',
  '[data-grammar-option]',
  '[data-confusion-option]',
  '[data-vst-option]',
  '[data-vlt-target]',
  '[data-dictation-mark]',
  '.knowledge-quiz-input',
  '.quiz-input',
  '#audioSpellingForm',
  '[data-action="vst-unknown"]',
  '[data-action="submit-vlt-cluster"]',
  '[data-action="skip-dictation-assessment"]',
  '[data-action="submit-dictation-assessment"]',
  '[data-action="knowledge-submit-spelling"]',
  '[data-action="grammar-submit-answer"]',
  '[data-action="confusion-submit-answer"]',
].join();

/** What only the learner may do: instruct the assistant, and decide which outside programs get in. */
const RESERVED = [
  '#aiAssistantForm',
  '#remoteToolKeyForm',
  '[data-modal-kind="external-tools"]',
  '[data-external-action="approve"]',
  '[data-external-action="revoke"]',
  '[data-remote-action="revoke"]',
].join();

/** Shows a key that has just been made. Its controls are not even listed. */
export const SECRET_CARD = '[data-remote-secret]';

/** @typedef {HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement} Field */

/**
 * @param {Element} element
 * @returns {element is Field}
 */
export function isField(element) {
  return element.matches(FIELDS);
}

/** @param {Element} element */
export function isPrivate(element) {
  if (element.matches(ALWAYS_PRIVATE)) return true;
  if (!isField(element)) return false;
  const names = ['name', 'id', 'aria-label', 'autocomplete', 'placeholder'].map((name) =>
    element.getAttribute(name),
  );
  const labels = [...(element.labels ?? [])].map((label) => label.textContent);
  return PRIVATE_NAME.test([...names, ...labels].join('\n')) || element.value.search(CREDENTIAL) >= 0;
}

/** @param {Element} element */
export function isProtected(element) {
  return isPrivate(element) || Boolean(element.closest(`${SCORED}, ${RESERVED}`));
}

/** @param {HTMLFormElement} form */
export function isProtectedForm(form) {
  return Boolean(form.querySelector(SCORED)) || [...form.querySelectorAll('*')].some(isPrivate);
}

/**
 * Makes text safe to send: it loses what the private ones among these controls hold, and any credential.
 * @param {Element[]} controls
 */
export function createMask(controls) {
  const secrets = controls
    .filter(isField)
    .filter(isPrivate)
    .map(({ value }) => plainLineEnds(value))
    .filter(({ length }) => length >= SHORTEST_SECRET)
    // A secret inside a longer one must not leave the rest of that one on show.
    .sort((a, b) => b.length - a.length);

  /** @param {string} text */
  return (text) =>
    secrets
      .reduce((safe, secret) => safe.replaceAll(secret, HIDDEN), plainLineEnds(text))
      .replace(CREDENTIAL, HIDDEN);
}

/** @param {string} text */
function plainLineEnds(text) {
  return text.replace(/\r\n?/g, '\n');
}
