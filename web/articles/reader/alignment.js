// Cuts a text into sentences and finds each one's translation, from the best evidence there is.
import { detectLanguage } from '../../lib/language.js';
import { splitParagraphs, splitSentences } from '../../lib/sentences.js';
import { normalizePairs } from '../store/record.js';
import { collapseSpace } from '../text.js';

/** @typedef {{ source: string, target: string }} Pair */

/**
 * @param {string} text
 * @param {string} [translation]
 * @param {unknown} [sentencePairs]
 * @param {unknown} [paragraphPairs]
 * @param {{ lineBreaks?: boolean }} [options]
 * @returns {SentenceRow[]}
 */
export function alignSentences(
  text,
  translation = '',
  sentencePairs = [],
  paragraphPairs = [],
  options = {},
) {
  const language = languageOf(text);
  const paragraphs = splitParagraphs(text, options);
  const translated = splitParagraphs(translation, options);
  const pairs = oriented(sentencePairs, language);
  const provided = pairsByParagraph(paragraphs, pairs);
  const takeSentence = dispenser(provided ? [] : pairs);
  const takeParagraph = dispenser(oriented(paragraphPairs, language));

  return paragraphs.flatMap((paragraphText, paragraphIndex) => {
    const sentences =
      provided?.[paragraphIndex] ??
      splitSentences(paragraphText, language).map((source) => ({ source, target: takeSentence(source) }));
    const paired = takeParagraph(paragraphText);
    const paragraphTranslation =
      paired || (translated.length === paragraphs.length ? translated[paragraphIndex] : '');
    const parts = splitSentences(paragraphTranslation, language === 'zh' ? 'en' : 'zh');

    /** @type {(target: string, index: number) => Pick<SentenceRow, 'translation' | 'alignment'>} */
    const evidence = (target, index) => {
      if (target) return { translation: target, alignment: 'provided' };
      if (paired && sentences.length === 1) return { translation: paired, alignment: 'provided-paragraph' };
      if (parts.length === sentences.length) return { translation: parts[index], alignment: 'structure' };
      return { translation: '', alignment: paragraphTranslation ? 'paragraph' : 'missing' };
    };
    return sentences.map(({ source, target }, sentenceIndex) => ({
      id: `p${paragraphIndex}s${sentenceIndex}`,
      paragraphIndex,
      sentenceIndex,
      text: source,
      paragraphText,
      paragraphTranslation,
      ...evidence(target, sentenceIndex),
    }));
  });
}

/**
 * @param {string} text
 * @returns {ArticleLanguage}
 */
export function languageOf(text) {
  return detectLanguage(text) === 'zh' ? 'zh' : 'en';
}

/**
 * An import pairs by position, so a Chinese original may stand under `en`.
 * @param {unknown} pairs
 * @param {ArticleLanguage} language of the source
 * @returns {Pair[]}
 */
function oriented(pairs, language) {
  return normalizePairs(pairs).map(({ en, zh }) => {
    const [source, target] = language === 'zh' && languageOf(en) === 'en' ? [zh, en] : [en, zh];
    return { source: collapseSpace(source), target: target.trim() };
  });
}

/**
 * Null unless the pairs spell the paragraphs exactly, with none left over.
 * @param {string[]} paragraphs
 * @param {Pair[]} pairs
 */
function pairsByParagraph(paragraphs, pairs) {
  const groups = [];
  let next = 0;
  for (const paragraph of paragraphs.map(collapseSpace)) {
    const start = next;
    for (let length = -1; length < paragraph.length && next < pairs.length; next += 1) {
      length += pairs[next].source.length + 1;
    }
    const group = pairs.slice(start, next);
    if (group.map(({ source }) => source).join(' ') !== paragraph) return null;
    groups.push(group);
  }
  return next === pairs.length ? groups : null;
}

/**
 * Hands out each pair's translation once, so that a repeated sentence gets its own.
 * @param {Pair[]} pairs
 */
function dispenser(pairs) {
  /** @type {Map<string, string[]>} */
  const targets = new Map(pairs.map(({ source }) => [source, []]));
  for (const { source, target } of pairs) targets.get(source)?.push(target);
  return (/** @type {string} */ source) => targets.get(collapseSpace(source))?.shift() ?? '';
}
