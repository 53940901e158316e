// A chapter is known to the server only by digests.
import { sha256Hex } from '../../lib/ids.js';
import { unique } from '../../lib/values.js';
import { isFilled, plainLineEnds } from '../text.js';

/**
 * @typedef {object} ReadingDescriptor
 * @property {string} [articleId] "article:" or "book:" and the id
 * @property {string} [chapterId]
 * @property {string} [content]
 * @property {number} [chapterIndex]
 * @property {string} [chapterContent]
 * @property {ReadingDescriptor} [sourceDescriptor] of the text before a translation replaced it
 */

const LONGEST_ARTICLE_ID = 240;
const LONGEST_CHAPTER_ID = 160;

/** @param {ReadingDescriptor} descriptor */
export async function readingKey(descriptor) {
  const { articleId, chapterId = 'article' } = descriptor;
  if (articleId === undefined) return contentKey(descriptor);
  const isValid =
    isFilled(articleId) &&
    isFilled(chapterId) &&
    articleId.length <= LONGEST_ARTICLE_ID &&
    chapterId.length <= LONGEST_CHAPTER_ID;
  if (!isValid) throw new Error('章节标识无效');
  return digest(['article-reading-v2', articleId, chapterId]);
}

/**
 * The reading key, then the keys of the text. By those, an article that was imported on two devices, and so
 * has two ids, is still one.
 * @param {ReadingDescriptor} descriptor
 */
export async function allKeys(descriptor) {
  const texts = [descriptor, descriptor.sourceDescriptor ?? {}].filter(
    ({ content }) => content !== undefined,
  );
  return unique(await Promise.all([readingKey(descriptor), ...texts.map(contentKey)]));
}

/** @param {ReadingDescriptor} descriptor */
async function contentKey({ content, chapterIndex = 0, chapterContent = content }) {
  const [whole, chapter] = [content, chapterContent].map((text) => plainLineEnds(text).trim());
  if (!whole || !chapter || !Number.isInteger(chapterIndex) || chapterIndex < 0)
    throw new Error('章节内容无效');
  return digest(['article-reading-v1', whole, chapterIndex, chapter]);
}

/** @param {unknown[]} parts */
function digest(parts) {
  if (!globalThis.crypto?.subtle) throw new Error('当前设备无法校验章节内容');
  return sha256Hex(JSON.stringify(parts));
}
