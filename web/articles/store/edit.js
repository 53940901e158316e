import { errorDetails } from '../../lib/errors.js';

const ATTEMPTS = 4;

/**
 * Changes a stored article without undoing anyone else's write: when one comes in between, `change` is applied
 * again to the newer article, and may refuse it by throwing.
 * @param {Pick<ArticleLibrary, 'get' | 'save'>} library
 * @param {{ ownerId: string, articleId: string, assertCurrent: () => void }} target
 * @param {(article: ArticleRecord) => ArticleRecord} change
 */
export async function editArticle(library, { ownerId, articleId, assertCurrent }, change) {
  for (let attempt = 1; ; attempt += 1) {
    const stored = await library.get(ownerId, articleId);
    assertCurrent();
    if (!stored) throw new Error('文章已删除');
    try {
      return await library.save(ownerId, change(stored), {
        expectedRevision: stored.revision,
        assertCurrent,
      });
    } catch (error) {
      const overtaken = ['ARTICLE_REVISION_CONFLICT', 'ARTICLE_NOT_FOUND'].includes(
        String(errorDetails(error).code),
      );
      if (!overtaken || attempt === ATTEMPTS) throw error;
    }
  }
}

/**
 * @param {ArticleRecord} article
 * @param {string | null} chapterId null for an article without chapters
 * @returns {ArticleSection | undefined}
 */
export function sectionOf(article, chapterId) {
  if (chapterId !== null) return article.chapters.find(({ id }) => id === chapterId);
  return article.chapters.length === 0 ? article : undefined;
}

/**
 * @param {ArticleRecord} article
 * @param {string | null} chapterId
 * @param {Partial<ArticleSection>} fields
 * @returns {ArticleRecord}
 */
export function withSection(article, chapterId, fields) {
  if (chapterId === null) return { ...article, ...fields };
  const chapters = article.chapters.map((chapter) =>
    chapter.id === chapterId ? { ...chapter, ...fields } : chapter,
  );
  return { ...article, chapters };
}
