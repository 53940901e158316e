import { sha256Hex } from '../../lib/ids.js';
import { failure } from '../failure.js';

/** @typedef {ReturnType<typeof articleAccess>} ArticleAccess */

/**
 * The learner's own articles, for as long as an action's task lasts.
 * @param {Articles} articles
 * @param {import('../guard.js').Work} work
 */
export function articleAccess({ library, createService, changed }, work) {
  const service = createService(work.isCurrent);
  return {
    service,

    /**
     * The service decides whether a tool may have it, but answers without the chapters.
     * @param {string} articleId
     */
    async read(articleId) {
      const summary = await work.settled(service.get({ articleId }));
      const record = await work.settled(library.get(work.owner, summary.articleId));
      if (!record) throw articleGone();
      return { summary, record };
    },

    /**
     * Stores a changed record as it is, where the service would parse its texts anew.
     * @param {ArticleRecord} record with the revision that was read
     */
    async rewrite(record) {
      const delivery = {
        operationId: work.context.operationId,
        expectedRevision: record.revision,
        payloadHash: await work.settled(sha256Hex(JSON.stringify(record))),
        assertCurrent: work.guard,
      };
      const result = await work.settled(library.updateOnce(work.owner, record.id, record, delivery));
      changed.emit();
      return result;
    },
  };
}

/**
 * @param {ArticleOperationResult} result
 * @returns {ToolResult}
 */
export function savedReceipt(result) {
  // A receipt outlives its article.
  if (result.status !== 'saved' || !result.articleId) throw articleGone();
  const route = 'article-detail';
  const links = [{ label: '查看文章', route, params: { articleId: result.articleId } }];
  return { ...result, saved: true, route, links };
}

function articleGone() {
  return failure('ARTICLE_NOT_FOUND', '未找到这篇文章');
}
