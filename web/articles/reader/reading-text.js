import { CHINESE_HEADING, englishOfStories } from '../../lib/story-text.js';
import { isPersonal } from '../store/record.js';
import { plainLineEnds } from '../text.js';

const STORY_TRANSLATION = new RegExp(`## ${CHINESE_HEADING}([^]*?)(?=\\n## |$)`);

/** @type {[RegExp, string | ((match: string, ...groups: string[]) => string)][]} */
const TYPESETTING_REMNANTS = [
  [/^[ \t]*\*[ \t*]*$/gm, ''],
  [/^[ \t]*[\w./-]+\.(?:jpe?g|png|gif|svg|webp)(?:[ \t]*[([][^)\]\n]*[)\]])?[ \t]*$/gim, ''],
  [/^block-([A-Za-z])[ \t]+([A-Z]{1,12})\b/gm, (_, initial, rest) => initial.toUpperCase() + rest],
  [/^block-(?=[A-Z])/gm, ''],
  [/^I(BEGAN|HAD)\b/gm, 'I $1'],
  [/\n{3,}/g, '\n\n'],
];

/**
 * What of an article is shown and spoken.
 * @param {{ content: string, translation?: string, sourceType?: string }} article
 */
export function readingText({ content, translation = '', sourceType }) {
  const text = plainLineEnds(content).trim();
  if (sourceType === 'curated') return { content: cleanCuratedText(text), translation };
  if (sourceType !== 'ai') return { content: text, translation };
  return {
    content: englishOfStories(text) || text,
    translation: translation || (STORY_TRANSLATION.exec(text)?.[1].trim() ?? ''),
  };
}

/**
 * Removes the ornaments, picture names and split drop capitals that a book converted to text may carry.
 * @param {string} text
 */
export function cleanCuratedText(text) {
  let cleaned = plainLineEnds(text);
  for (const [pattern, replacement] of TYPESETTING_REMNANTS) {
    cleaned = cleaned.replace(pattern, /** @type {string} */ (replacement));
  }
  return cleaned.trim();
}

/**
 * In what a learner typed or pasted, every line is a paragraph. A PDF's lines only wrap.
 * @param {{ sourceType?: string, sourceName?: string }} article
 */
export function usesLineBreaks(article) {
  return isPersonal(article) && !/\.pdf$/i.test(article.sourceName ?? '');
}
