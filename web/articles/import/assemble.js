import { chapterIdAt, joinChapters } from '../text.js';
import { PREFACE_TITLE } from './headings.js';

/** @typedef {ParsedText & { title: string, translatedTitle?: string }} ParsedPart */

/**
 * @param {ParsedPart} part
 * @param {number} index
 * @returns {ParsedChapter}
 */
export function toChapter({ title, content, translation, sentencePairs, paragraphPairs }, index) {
  return {
    id: chapterIdAt(index),
    title: title || PREFACE_TITLE,
    content,
    translation,
    sentencePairs,
    paragraphPairs,
    sentenceTranslations: {},
  };
}

/**
 * An article from the parts of a text that held both languages.
 * @param {ParsedPart[]} parts
 * @returns {ParsedImport}
 */
export function assemble(parts) {
  const content = joinChapters(parts.map(({ title, content: text }) => ({ title, text })));
  const translation = joinChapters(
    parts.map(({ title, translatedTitle, translation: text }) => ({ title: translatedTitle || title, text })),
  );
  if (parts.some(({ title }) => title)) {
    return { content, translation, chapters: parts.map(toChapter), sentencePairs: [], paragraphPairs: [] };
  }
  const [{ sentencePairs, paragraphPairs }] = parts;
  return { content, translation, chapters: [], sentencePairs, paragraphPairs };
}
