// Dictionary shorthand as a voice should read it.
import { plainMeaning } from './meanings.js';
import { withoutRadicalForms } from './radicals.js';

const PART_OF_SPEECH_TAG = /\b(?:n|v|vt|vi|adj|adv|prep|pron|conj|interj|phr|phrv)\./gi;

/** @param {unknown} text a word, a phrase or a sentence */
export function spokenWord(text) {
  return String(text ?? '')
    .replace(/\s*[/／·•]\s*/g, ', ')
    .replace(/\bsth\b/gi, 'something')
    .replace(/\bsb\b/gi, 'somebody')
    .replace(/\bone['’]s\b/gi, "someone's");
}

/**
 * The senses of a Chinese meaning, each to be spoken by itself.
 * @param {unknown} text
 */
export function spokenMeaningParts(text) {
  return withoutRadicalForms(plainMeaning(String(text ?? '')).normalize('NFKC'))
    .replace(PART_OF_SPEECH_TAG, '')
    .replace(/\s+/g, ' ')
    .split(/[;；,，]+/)
    .map((part) => part.trim())
    .filter(Boolean);
}
