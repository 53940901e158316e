// A stored article and a built-in book in one shape, so that the pages treat them alike.
import { displayTitle, readingContent } from '../books/chapter-titles.js';
import { normalizeArticle } from '../store/record.js';
import { joinParagraphs } from '../text.js';

const COPY_SOURCE_PREFIX = 'gutenberg:';
/** Stands for the chapter of an article that has none. */
const WHOLE_ARTICLE = 'article';

/**
 * @param {ArticleRecord} article
 * @returns {Work}
 */
export function workOfArticle(article) {
  const { id, title, author, sourceType, sourceName, chapters } = article;
  const passages = chapters.map((chapter, index) => ({
    ...chapter,
    id: `${id}:${chapter.id}`,
    title: displayTitle(chapter, index),
    chapterId: chapter.id,
    parentArticleId: id,
    sourceType,
    sourceName,
  }));
  const hasChapters = passages.length > 0;
  const whole = { ...article, chapterId: WHOLE_ARTICLE };
  return {
    key: `article:${id}`,
    title,
    author,
    article,
    hasChapters,
    passages: hasChapters ? passages : [whole],
  };
}

/**
 * A book's chapter is read-only. What a learner has translated of it goes into a copy in their library, whose id
 * names them because all accounts on a device share one store.
 * @param {ReaderBook} book
 * @param {string} ownerId
 * @param {(id: string) => ArticleRecord | undefined} findCopy
 * @returns {Work}
 */
export function workOfBook(book, ownerId, findCopy) {
  const passages = book.chapters.map((chapter, index) => {
    const id = `classic:${ownerId}:${book.id}:${chapter.id}`;
    const text = { title: displayTitle(chapter, index), content: readingContent(chapter) };
    const origin = { sourceType: 'curated', sourceName: COPY_SOURCE_PREFIX + book.id };
    return {
      ...(findCopy(id) ?? normalizeArticle({ ...chapter, id, ...text, ...origin }, ownerId)),
      chapterId: chapter.id,
    };
  });
  return {
    key: `book:${book.id}`,
    title: book.title,
    author: book.author,
    book,
    hasChapters: true,
    passages,
  };
}

/** @param {{ sourceType: string, sourceName: string }} article */
export function isBookChapterCopy({ sourceType, sourceName }) {
  return sourceType === 'curated' && sourceName.startsWith(COPY_SOURCE_PREFIX);
}

/**
 * Where in the library a passage is kept.
 * @param {Passage} passage
 */
export function storedPlace({ id, parentArticleId, chapterId }) {
  return parentArticleId ? { articleId: parentArticleId, chapterId } : { articleId: id, chapterId: null };
}

/**
 * @param {Work} work
 * @param {number} chapterIndex
 * @returns {import('../progress/keys.js').ReadingDescriptor}
 */
export function readingDescriptor({ key, passages }, chapterIndex) {
  /** @param {string[]} texts */
  const describe = (texts) => ({
    content: joinParagraphs(texts),
    chapterIndex,
    chapterContent: texts[chapterIndex],
  });
  /** @param {Passage} passage */
  const wasChinese = (passage) => passage.translatedFromLanguage === 'zh' && passage.translation;
  return {
    articleId: key,
    chapterId: passages[chapterIndex].chapterId,
    ...describe(passages.map(({ content }) => content)),
    sourceDescriptor: passages.some(wasChinese)
      ? describe(passages.map((passage) => wasChinese(passage) || passage.content))
      : undefined,
  };
}
