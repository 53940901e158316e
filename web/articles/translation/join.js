// Makes one translated section out of the answers to its batches.
import { splitParagraphs, splitSentences } from '../../lib/sentences.js';
import { groupByHeadings } from '../import/headings.js';
import { joinChapters, joinParagraphs } from '../text.js';
import { translationSource } from './chunks.js';

const PARAGRAPHS = { differs: 'AI 段落对照与原文不一致，请重试', incomplete: 'AI 段落对照不完整，请重试' };
const SENTENCES = { differs: 'AI 句子对照与原文不一致，请重试', incomplete: 'AI 句子对照不完整，请重试' };

/**
 * The fields of a section once it is translated. The English always becomes the text to read.
 * @param {ArticleSection} section
 * @param {TranslationBatch[]} batches all answered
 * @returns {Omit<ArticleSection, 'id' | 'title'>}
 */
export function translatedSection(section, batches) {
  const { source, targetLanguage } = translationSource(section);
  const [{ lineBreaks, provider, model }] = batches;
  const paragraphs = splitParagraphs(source, { lineBreaks });
  const paragraphFragments = batches.flatMap((batch) => batch.paragraphPairs);
  const paragraphPairs = regroup(paragraphs, paragraphFragments, targetLanguage, PARAGRAPHS);

  let sentencePairs = batches.flatMap((batch) => batch.sentencePairs);
  if (targetLanguage === 'zh' && batches.length > 1) {
    const sentences = paragraphs.flatMap((paragraph) => splitSentences(paragraph, 'en'));
    sentencePairs = regroup(sentences, sentencePairs, targetLanguage, SENTENCES);
  }

  const translated = joinParagraphs(paragraphPairs.map((pair) => pair[targetLanguage]));
  const intoEnglish = targetLanguage === 'en';
  return {
    content: intoEnglish ? translated : source,
    translation: intoEnglish ? source : translated,
    sourceLanguage: 'en',
    translatedFromLanguage: intoEnglish ? 'zh' : 'en',
    sentencePairs,
    paragraphPairs,
    sentenceTranslations: {},
    translationBatches: [],
    translationOperationId: '',
    translationProvider: provider,
    translationModel: model,
  };
}

/**
 * The whole texts of an article whose chapters have been translated. The whole translation must split into as
 * many chapters as the content, since that is how a tool writes it back, so it is made only once every chapter
 * has its own; until then it is empty, and each chapter keeps its own translation (for a Chinese article, the
 * learner's original).
 * @param {ArticleRecord} before
 * @param {ArticleSection[]} chapters
 */
export function wholeTexts(before, chapters) {
  const earlier = groupByHeadings(before.translation);
  /** @param {number} index */
  const translatedTitle = (index) =>
    (earlier.length === chapters.length && earlier[index].title) || chapters[index].title;
  const contentChanged = chapters.some(({ content }, index) => content !== before.chapters[index].content);
  const translations = chapters.map(({ translation }, index) => ({
    title: translatedTitle(index),
    text: translation,
  }));
  return {
    content: contentChanged
      ? joinChapters(chapters.map(({ title, content }) => ({ title, text: content })))
      : before.content,
    translation: isEveryChapterTranslated(chapters)
      ? joinChapters(translations.filter(({ text }) => text))
      : '',
  };
}

/** @param {ArticleSection[]} chapters A chapter without text needs no translation. */
export function isEveryChapterTranslated(chapters) {
  return chapters.every((chapter) => chapter.translation || !chapter.content);
}

/**
 * Joins fragments until each unit of the source is spelt out: a chunk may have ended inside one.
 * @param {string[]} units
 * @param {TextPair[]} fragments
 * @param {ArticleLanguage} target
 * @param {{ differs: string, incomplete: string }} problems
 * @returns {TextPair[]}
 */
function regroup(units, fragments, target, problems) {
  let next = 0;
  const pairs = units.filter(squeezed).map((unit) => {
    const translations = [];
    for (let missing = squeezed(unit); missing; next += 1) {
      if (next === fragments.length) throw new Error(problems.incomplete);
      const spelt = squeezed(fragments[next][target === 'zh' ? 'en' : 'zh']);
      if (!missing.startsWith(spelt)) throw new Error(problems.differs);
      missing = missing.slice(spelt.length);
      translations.push(fragments[next][target].trim());
    }
    return target === 'zh'
      ? { en: unit, zh: translations.join('') }
      : { en: translations.join(' '), zh: unit };
  });
  if (next < fragments.length) throw new Error(problems.incomplete);
  return pairs;
}

/** @param {string} text */
function squeezed(text) {
  return text.replace(/[\s\p{Cc}]+/gu, '');
}
