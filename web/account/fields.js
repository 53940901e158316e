import { input } from '../ui/index.js';

const SHORTEST_PASSWORD = 6;
const LONGEST_NICKNAME = 30;

/** @param {string} [value] */
export function nicknameField(value) {
  const attrs = { maxlength: LONGEST_NICKNAME, autocomplete: 'nickname' };
  return input({ label: '昵称', name: 'displayName', value, required: true, attrs });
}

/**
 * @param {string} label
 * @param {string} [hint]
 */
export function emailField(label, hint) {
  return input({
    label,
    hint,
    name: 'email',
    type: 'email',
    required: true,
    attrs: { autocomplete: 'email' },
  });
}

/**
 * @param {string} label
 * @param {'current-password' | 'new-password'} autocomplete
 */
export function passwordField(label, autocomplete) {
  const placeholder = autocomplete === 'new-password' ? `至少 ${SHORTEST_PASSWORD} 位` : undefined;
  const attrs = { minlength: SHORTEST_PASSWORD, autocomplete };
  return input({ label, name: 'password', type: 'password', placeholder, required: true, attrs });
}
