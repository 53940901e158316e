import { sha256Hex } from '../../lib/ids.js';
import { SCOPES } from '../scopes.js';

const KEY_PREFIX = 'lq_';
const KEY_BYTES = 32;
const DAY_MS = 86_400_000;

export const LONGEST_LABEL = 80;
export const LIFETIMES_IN_DAYS = [30, 90, 365];
export const USUAL_LIFETIME_IN_DAYS = 90;

/** @typedef {{ label: string, scopes: string[], days: number }} KeyChoices */

/**
 * Null when something is missing or not on offer.
 * @param {FormData} form
 * @returns {KeyChoices | null}
 */
export function readKeyChoices(form) {
  const label = String(form.get('label') ?? '').trim();
  const scopes = form.getAll('scopes').map(String);
  const days = Number(form.get('days'));
  const named = label.length > 0 && label.length <= LONGEST_LABEL;
  const scoped = scopes.length > 0 && scopes.every((scope) => Object.hasOwn(SCOPES, scope));
  return named && scoped && LIFETIMES_IN_DAYS.includes(days) ? { label, scopes, days } : null;
}

/**
 * A new key's text, which stays on this machine, and what the server is told about it.
 * @param {KeyChoices} choices
 * @param {Crypto} crypto
 * @param {number} now
 */
export async function prepareKey({ label, scopes, days }, crypto, now) {
  const bytes = crypto.getRandomValues(new Uint8Array(KEY_BYTES));
  const text = KEY_PREFIX + Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  const parameters = {
    p_label: label,
    p_key_hash: await sha256Hex(text),
    p_scopes: scopes,
    p_expires_at: new Date(now + days * DAY_MS).toISOString(),
  };
  return { text, parameters };
}

/**
 * @param {ExternalApiKey} record as the server sent it
 * @returns {ExternalApiKey}
 */
export function keyOfRecord({ id, label, scopes, expires_at, revoked_at, created_at }) {
  return { id, label, scopes, expires_at, revoked_at, created_at };
}

/** @param {string | null} expiresAt */
export function expiryDate(expiresAt) {
  if (!expiresAt) return '长期有效';
  const date = new Date(expiresAt);
  return Number.isNaN(date.getTime())
    ? '期限未知'
    : date.toLocaleDateString('zh-CN', { timeZone: 'Asia/Shanghai' });
}
