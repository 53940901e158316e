// Turns the way a model names a word or a phrase into the way the private library files it.

import { query } from '../../backend/client/query.js';
import { isUuid } from '../../lib/ids.js';
import { favoriteLibraryItem } from '../../lib/library-target.js';
import { failure } from '../failure.js';
import { normalized } from './values.js';

/** @import { Row, ToolCall } from './types.js' */

const PHRASE_KEY = /^phr_[0-9a-f]{16}$/;

/** @param {unknown} text */
const spelling = (text) => normalized(text).replace(/\s+/g, ' ');

/**
 * Null when the lexicon has no such phrase, or no word with that id.
 * @param {ToolCall} call
 * @param {string} type
 * @param {string} name its id, its key or its text
 * @returns {Promise<Row | null>}
 */
export async function targetNamed({ cloud, options }, type, name) {
  if (type === 'unmatched') return { content_type: type, target_key: name };
  if (type === 'word') {
    const key = isUuid(name)
      ? (await cloud.getLearningItemsByIds([name], [], options)).words[0]?.lemma
      : name;
    return key ? { content_type: type, target_key: spelling(key), display_text: key.trim() } : null;
  }
  const column = (isUuid(name) && 'id') || (PHRASE_KEY.test(name) && 'phrase_key') || 'normalized';
  const phrase = await cloud.firstRow(query`phrases?select=*&${column}=eq.${spelling(name)}`, options);
  const texts = { display_text: phrase?.display, phrase_id: phrase?.id };
  return phrase && { content_type: type, target_key: phrase.phrase_key, ...texts };
}

/**
 * Where a note is filed. A phrase key names a phrase of the lexicon, so a phrase that the lexicon lacks is filed
 * as any other text is, under its normalised spelling; an id that names nothing is refused.
 * @param {ToolCall} call
 * @param {string} type
 * @param {string} name
 * @returns {Promise<Row | null>}
 */
export async function noteTargetNamed(call, type, name) {
  const target = await targetNamed(call, type, name);
  const text = name.trim().replace(/\s+/g, ' ');
  if (target || type !== 'phrase' || isUuid(name) || PHRASE_KEY.test(name)) return target;
  return targetNamed(call, 'word', text);
}

/** @param {Row} item as some tool has answered it */
export function textOfItem({ word_text, display_text, word, lemma, display }) {
  return String(word_text || display_text || word || lemma || display || '').trim();
}

/**
 * @param {ToolCall} call
 * @param {Row} item as some tool has answered it
 */
export async function libraryItemOf(call, item) {
  const meaning = item.meaning || item.raw_meaning;
  const filed = favoriteLibraryItem({ ...item, word: textOfItem(item), meaning });
  const isKeyed = filed.content_type === 'phrase' ? PHRASE_KEY.test(filed.target_key) : filed.target_key;
  if (isKeyed) return filed;

  const name = filed.target_key || filed.word_id || filed.display_text;
  const target = name && (await targetNamed(call, filed.content_type, name));
  if (!target) throw failure('CONTENT_NOT_FOUND', '没有找到对应的真实词条，请先查词');
  return { ...filed, ...target };
}
