// What is sent for translation, and in which pieces.
import { detectLanguage } from '../../lib/language.js';
import { splitSentences } from '../../lib/sentences.js';

/** By target language. Chinese says more per character, so less of it fills an answer. */
const LONGEST_CHUNK = { en: 3000, zh: 8000 };
export const ALIGNMENT = 'sentence-v1';

/**
 * A section that was made from Chinese is translated from that Chinese again, never back from the English.
 * @param {Pick<ArticleSection, 'content'> & Partial<ArticleSection>} section
 * @returns {{ source: string, targetLanguage: ArticleLanguage }}
 */
export function translationSource({ content, translation, translatedFromLanguage }) {
  if (translatedFromLanguage === 'zh' && translation) return { source: translation, targetLanguage: 'en' };
  return { source: content, targetLanguage: detectLanguage(content) === 'zh' ? 'en' : 'zh' };
}

/**
 * Slices of the text, cut after a paragraph where possible, else after a sentence.
 * @param {string} text
 * @param {ArticleLanguage} [targetLanguage]
 * @param {{ lineBreaks?: boolean }} [options]
 */
export function translationChunks(text, targetLanguage = 'zh', { lineBreaks = false } = {}) {
  const longest = LONGEST_CHUNK[targetLanguage];
  const chunks = [];
  for (let rest = text; rest;) {
    const end =
      rest.length <= longest
        ? rest.length
        : afterParagraph(rest.slice(0, longest), lineBreaks) ||
          afterSentence(rest, longest, targetLanguage === 'en' ? 'zh' : 'en') ||
          afterCharacter(rest, longest);
    chunks.push(rest.slice(0, end));
    rest = rest.slice(end);
  }
  return chunks.filter((chunk) => chunk.trim());
}

/**
 * A section's requests. What an interrupted translation has stored is taken up again.
 * @param {ArticleSection} section
 * @param {boolean} lineBreaks
 * @returns {TranslationBatch[]}
 */
export function planBatches(section, lineBreaks) {
  const { source: text, targetLanguage } = translationSource(section);
  const reusable = section.translationBatches.filter(
    (batch) =>
      batch.targetLanguage === targetLanguage &&
      batch.alignment === ALIGNMENT &&
      batch.lineBreaks === lineBreaks,
  );
  const unanswered = {
    operationId: '',
    content: '',
    provider: '',
    model: '',
    sentencePairs: [],
    paragraphPairs: [],
  };
  return translationChunks(text, targetLanguage, { lineBreaks }).map((source) => {
    const index = reusable.findIndex((batch) => batch.source === source);
    if (index >= 0) return { ...reusable.splice(index, 1)[0] };
    return { source, targetLanguage, alignment: ALIGNMENT, lineBreaks, ...unanswered };
  });
}

/**
 * @param {string} chunk
 * @param {boolean} lineBreaks
 */
function afterParagraph(chunk, lineBreaks) {
  const last = [...chunk.matchAll(lineBreaks ? /\n/g : /\n\s*\n/g)].at(-1);
  return last && chunk.slice(0, last.index).trim() ? last.index + last[0].length : 0;
}

/**
 * Looks beyond the chunk, since its own end would pass for the end of a sentence.
 * @param {string} text
 * @param {number} longest
 * @param {ArticleLanguage} language
 */
function afterSentence(text, longest, language) {
  let end = 0;
  for (const sentence of splitSentences(text.slice(0, 2 * longest), language)) {
    const next = text.indexOf(sentence, end) + sentence.length;
    if (next > longest) break;
    end = next;
  }
  return end >= longest / 2 ? end : 0;
}

/**
 * @param {string} text
 * @param {number} longest
 */
function afterCharacter(text, longest) {
  const splitsSurrogatePair = Number(text.codePointAt(longest - 1)) > 0xffff;
  return splitsSurrogatePair ? longest - 1 : longest;
}
