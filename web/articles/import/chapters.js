// Turns imported text into an article's chapters and pairs.
import { errorWith } from '../../lib/errors.js';
import { filledLines, plainLineEnds } from '../text.js';
import { toChapter } from './assemble.js';
import { isBilingual, parseBilingual } from './bilingual.js';
import { checkChapterNumbers, emptyChapter, groupByHeadings, PREFACE_TITLE, textOf } from './headings.js';
import { parseMixed } from './mixed.js';

export { countWords, detectLanguage } from '../../lib/language.js';

/** @import { Group } from './headings.js' */

/**
 * @param {string} content
 * @param {string} [translation]
 * @param {{ softWraps?: boolean }} [options]
 * @returns {ParsedImport}
 */
export function parseImport(content, translation = '', { softWraps = false } = {}) {
  const [source, translated] = [content, translation].map(plainLineEnds);
  const hasTranslation = translated.trim() !== '';
  if (isBilingual(source)) {
    if (!hasTranslation) return parseBilingual(source);
    throw errorWith('中英对照 TXT 已含译文，请清空单独的中文译文后再保存', {
      code: 'ARTICLE_BILINGUAL_TRANSLATION_CONFLICT',
    });
  }
  const mixed = hasTranslation ? null : parseMixed(source, softWraps);
  return mixed ?? { ...pairedByLine(source, translated), chapters: parse(source, translated) };
}

/**
 * @param {string} content
 * @param {string} [translation]
 * @returns {ParsedChapter[]} none for a text without headings
 */
export function parse(content, translation = '') {
  const originals = splitChapters(content, '原文');
  const translated = translation.trim() ? splitChapters(translation, '译文') : null;
  if (translated) checkCorrespondence(originals, translated);
  return originals.map((group, index) => {
    const text = pairedByLine(textOf(group), translated ? textOf(translated[index]) : '');
    return toChapter({ title: group.title, ...text }, index);
  });
}

/**
 * @param {string} text
 * @param {string} label
 */
function splitChapters(text, label) {
  const groups = groupByHeadings(plainLineEnds(text));
  if (!groups.some(({ title }) => title)) return [];
  const empty = groups.find((group) => !textOf(group));
  if (empty) throw emptyChapter(label, empty.title);
  checkChapterNumbers(groups, label);
  return groups.map((group) => ({ ...group, title: group.title || PREFACE_TITLE }));
}

/**
 * @param {Group[]} originals
 * @param {Group[]} translated
 */
function checkCorrespondence(originals, translated) {
  if (originals.length !== translated.length) {
    throw errorWith(
      `原文分为 ${originals.length} 章，译文分为 ${translated.length} 章，请让两者章节数量一致（含前言）`,
      { code: 'ARTICLE_CHAPTER_COUNT_MISMATCH' },
    );
  }
  originals.forEach(({ title, number }, index) => {
    const other = translated[index];
    if (number === null || other.number === null || number === other.number) return;
    throw errorWith(
      `第 ${index + 1} 个章节的章号不一致：原文“${title}”，译文“${other.title}”，请检查缺章或错序`,
      { code: 'ARTICLE_CHAPTER_NUMBER_MISMATCH' },
    );
  });
}

/**
 * @param {string} content
 * @param {string} translation
 * @returns {ParsedText}
 */
function pairedByLine(content, translation) {
  const [english, chinese] = [content, translation].map(filledLines);
  const paragraphPairs =
    english.length === chinese.length ? english.map((en, index) => ({ en, zh: chinese[index] })) : [];
  return { content, translation, sentencePairs: [], paragraphPairs };
}
