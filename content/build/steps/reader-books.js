import path from 'node:path';
import { ContentError } from '../content-error.js';
import { hasChinese, wordsOf } from '../lexicon/text.js';
import { cellsOf, errorAt, readOutline } from '../outline.js';
import { listFiles } from '../readers.js';

/** @typedef {{ english: string, chinese: string }} Pair */

const SOURCE_FOLDER = 'content/books';
const SERVED_FOLDER = 'pwa/reader-books';
const MIN_CHAPTERS = 7;
const MIN_CHAPTER_WORDS = 300;
const TRANSLATION_SOURCE = '澜羽编写';

/**
 * @param {import('../outline.js').Line} line
 * @returns {Pair}
 */
function readPair(line) {
  const [english, chinese] = cellsOf(line, 2);
  if (hasChinese(english) || !hasChinese(chinese)) throw errorAt(line, 'expected English, then Chinese');
  return { english, chinese };
}

/**
 * The reader trusts the pairs only when, joined with single spaces, they give back each paragraph exactly.
 * @param {Pair[]} pairs
 * @param {string} englishSeparator
 * @param {string} chineseSeparator
 * @returns {Pair}
 */
function joinPairs(pairs, englishSeparator, chineseSeparator) {
  return {
    english: pairs.map(({ english }) => english).join(englishSeparator),
    chinese: pairs.map(({ chinese }) => chinese).join(chineseSeparator),
  };
}

/**
 * Reading marks are stored under the chapter's id, so chapters keep their places.
 * @param {import('../outline.js').Section} section
 * @param {number} index
 */
function readChapter({ heading, blocks }, index) {
  const title = readPair(heading);
  const paragraphs = blocks.map((block) => block.map(readPair));
  const paragraphPairs = paragraphs.map((sentences) => joinPairs(sentences, ' ', ''));
  const whole = joinPairs(paragraphPairs, '\n\n', '\n\n');
  const wordCount = wordsOf(whole.english).length;
  if (wordCount < MIN_CHAPTER_WORDS) {
    throw errorAt(heading, `the chapter has ${wordCount} words, fewer than ${MIN_CHAPTER_WORDS}`);
  }
  return {
    id: `chapter-${String(index + 1).padStart(3, '0')}`,
    title: title.english,
    originalTitle: title.english,
    displayTitle: `${title.english} · ${title.chinese}`,
    titleSource: 'retelling',
    titleEvidence: '',
    bodyHeading: '',
    content: whole.english,
    translation: whole.chinese,
    sentencePairs: paragraphs.flat(),
    paragraphPairs,
    vocabularyNotes: [],
    characterCount: whole.english.length,
    sourceAnchor: '',
    sentenceTranslationSource: TRANSLATION_SOURCE,
  };
}

/** @param {string} file named after the book's place on the shelf and its id, as in "03-black-beauty.txt" */
export function readBook(file) {
  const { field, sections } = readOutline(file);
  const chapters = sections.map(readChapter);
  if (chapters.length < MIN_CHAPTERS) throw new ContentError(file, 0, `fewer than ${MIN_CHAPTERS} chapters`);
  const original = `${field('original')}（${field('author')}，${field('year')}）`;
  return {
    version: 1,
    id: path.basename(file, '.txt').replace(/^\d+-/, ''),
    title: `${field('title')}（${field('level')}改写本）`,
    titleEn: `${field('original')} (Retold)`,
    author: `${field('author')} 原著，澜羽改写`,
    language: 'en',
    translationAvailable: true,
    frontMatter: `本书是澜羽为英语学习者改写的简写本，并非原著全文。原著：${original}。`,
    chapters,
    characterCount: chapters.reduce((sum, chapter) => sum + chapter.characterCount, 0),
    source: `改写自 ${original}`,
    license: '原著已进入公有领域；改写与译文由澜羽编写。',
    sourceNavigation: [],
    importStats: { sentenceCount: chapters.flatMap((chapter) => chapter.sentencePairs).length },
    sentenceTranslationSource: TRANSLATION_SOURCE,
  };
}

/** @param {ReturnType<typeof readBook>} book */
function catalogEntry({ id, title, titleEn, author, characterCount, translationAvailable, chapters }) {
  const filename = `${id}.json`;
  return {
    id,
    title,
    titleEn,
    author,
    characterCount,
    translationAvailable,
    chapterCount: chapters.length,
    filename,
  };
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SOURCE_FOLDER],
  run(context) {
    const books = listFiles(SOURCE_FOLDER, '.txt').map(readBook);
    const entries = books.map(catalogEntry);
    for (const [at, book] of books.entries())
      context.writeJson(`${SERVED_FOLDER}/${entries[at].filename}`, book);
    context.writeJson(`${SERVED_FOLDER}/catalog.json`, { version: 1, books: entries });
  },
};
