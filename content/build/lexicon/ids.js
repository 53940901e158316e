// Learners' progress is stored under these ids. Changing how they are derived orphans it.
import { createHash } from 'node:crypto';
import { sha256 } from '../digest.js';

const UUID_NAMESPACE = Buffer.from('6c756d6171754f6c9c6c657869636f6e', 'hex');
const PHRASE_KEY_DIGITS = 16;

/**
 * The version-5 UUID of a named thing.
 * @param {string} kind
 * @param {string} name
 */
export function stableId(kind, name) {
  const bytes = createHash('sha1').update(UUID_NAMESPACE).update(`${kind}:${name}`).digest();
  bytes[6] = (bytes[6] & 0x0f) | 0x50;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  return bytes.toString('hex', 0, 16).replace(/^(.{8})(.{4})(.{4})(.{4})/, '$1-$2-$3-$4-');
}

/** @param {string} key the normalised lemma */
export function wordId(key) {
  return stableId('word', key);
}

/** @param {string} normalized the normalised phrase */
export function phraseKey(normalized) {
  return `phr_${sha256(normalized).slice(0, PHRASE_KEY_DIGITS)}`;
}

/** @param {string} key a phrase key */
export function phraseId(key) {
  return stableId('phrase', key);
}
