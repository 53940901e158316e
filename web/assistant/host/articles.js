// Listing, reading, saving and deleting the articles on this device.

import { isPersonal } from '../../articles/store/record.js';
import { failure } from '../failure.js';
import { articleAccess, savedReceipt } from './article-access.js';
import { pageOf } from './text-pages.js';

/** @import { GuardedAction } from '../guard.js' */

const DEFAULT_LIST_LENGTH = 20;
const LONGEST_FILE_STEM = 116;
const INVALID_PAGE = { code: 'ASSISTANT_ARTICLE_PAGE_INVALID', message: '文章读取范围无效' };

/** @param {Articles} articles */
export function articleActions(articles) {
  /** @type {GuardedAction} */
  async function listArticles({ query = '', offset = 0, limit = DEFAULT_LIST_LENGTH }, work) {
    const wanted = query.trim().toLowerCase();
    if (!wanted) return work.settled(articleAccess(articles, work).service.list({ offset, limit }));

    const matches = (await work.settled(articles.library.list(work.owner)))
      .filter(isPersonal)
      .filter(({ title, content, translation }) =>
        [title, content, translation].some((text) => text.toLowerCase().includes(wanted)),
      );
    const items = matches.slice(offset, offset + limit).map((article) => ({
      articleId: article.id,
      title: article.title,
      revision: article.revision,
      ...lengthsOf(article),
    }));
    return { items, total: matches.length, offset, limit };
  }

  /** @type {GuardedAction} */
  async function getArticle(args, work) {
    const { summary, record } = await articleAccess(articles, work).read(args.articleId);
    const chapter = args.chapterId && record.chapters.find(({ id }) => id === args.chapterId);
    if (args.chapterId && !chapter) throw failure('CONTENT_NOT_FOUND', '文章没有这个章节，请按chapters选择');
    // A chapter is read from its own texts: the whole translation is made only once every chapter has one.
    const { content, translation } = chapter || summary;
    const { parts, position } = pageOf([content, translation], args, INVALID_PAGE);
    return {
      ...summary,
      ...(chapter && { chapterId: chapter.id, chapterTitle: chapter.title }),
      ...position,
      content: parts[0],
      translation: parts[1],
      contentCharacters: content.length,
      translationCharacters: translation.length,
      chapters: record.chapters.map((chapter, index) => ({
        id: chapter.id,
        title: chapter.title,
        index: index + 1,
        ...lengthsOf(chapter),
      })),
    };
  }

  /** @type {GuardedAction} */
  async function importArticle({ title, content, translation, sourceName }, work) {
    const { operationId } = work.context;
    const input = { title, content, translation, sourceName: textFileName(sourceName), operationId };
    return savedReceipt(await work.settled(articleAccess(articles, work).service.import(input)));
  }

  /** @type {GuardedAction} */
  async function updateArticle({ articleId, expectedRevision, ...changes }, work) {
    const { service, read, rewrite } = articleAccess(articles, work);
    const { operationId } = work.context;
    const { record } = await read(articleId);
    const earlier = await work.settled(service.getOperation(operationId));
    if (earlier) return savedReceipt(earlier);

    const { title = record.title, content = record.content, translation = record.translation } = changes;
    const input = { articleId, expectedRevision, operationId, title, content, translation };
    if (content !== record.content || translation !== record.translation)
      return savedReceipt(await work.settled(service.update(input)));

    // Parsing unchanged texts again would lose what only the chapters hold, such as a partial translation.
    const checked = await work.settled(service.previewUpdate(input));
    return savedReceipt(await rewrite({ ...record, title: checked.title ?? title }));
  }

  /** @type {GuardedAction} */
  async function deleteArticle({ articleId, expectedRevision }, work) {
    const { record } = await articleAccess(articles, work).read(articleId);
    if (expectedRevision !== record.revision)
      throw failure('ARTICLE_REVISION_CONFLICT', '请先读取文章的当前版本');
    await work.settled(articles.library.remove(work.owner, record.id));
    articles.changed.emit();
    return { deleted: true, articleId: record.id };
  }

  return { listArticles, getArticle, importArticle, updateArticle, deleteArticle };
}

/** @param {ArticleSection} section */
function lengthsOf({ content, translation }) {
  return { originalChars: content.length, translatedChars: translation.length };
}

/** @param {string} [name] */
function textFileName(name) {
  if (!name) return 'assistant-article.txt';
  return /\.txt$/i.test(name) ? name : `${name.slice(0, LONGEST_FILE_STEM)}.txt`;
}
