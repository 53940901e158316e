import { ROMAN_NUMERAL } from '../import/numerals.js';
import { trimmed } from '../text.js';

const NUMBER = `(?:\\d+|${ROMAN_NUMERAL})`;
const SEPARATOR = '[.:：、—–-]';
const CHAPTER_NUMBER = new RegExp(`^chapter\\s+${NUMBER}(?:\\s*${SEPARATOR}+|\\s|$)`, 'i');
/** A hyphen needs a blank beside it here: "X-rays" is a title. */
const BARE_NUMBER = new RegExp(`^${NUMBER}(?:\\s*[.:：、—–]+(?!\\d)|\\s+-|-\\s)`, 'i');

/**
 * A title without its number, which the contents list gives anyway.
 * @param {unknown} title
 */
export function cleanTitle(title) {
  const text = trimmed(title);
  return text.replace(CHAPTER_NUMBER.test(text) ? CHAPTER_NUMBER : BARE_NUMBER, '').trim();
}

/**
 * @param {{ title?: string, displayTitle?: string }} chapter
 * @param {number} index
 */
export function displayTitle(chapter, index) {
  return trimmed(chapter.displayTitle) || cleanTitle(chapter.title) || `正文 ${index + 1}`;
}

/**
 * A chapter's text without the heading that it repeats.
 * @param {{ content: string, bodyHeading?: string }} chapter
 */
export function readingContent({ content, bodyHeading }) {
  if (!bodyHeading || !content.startsWith(bodyHeading)) return content;
  const rest = content.slice(bodyHeading.length);
  return /^\S/.test(rest) ? content : rest.trimStart();
}
