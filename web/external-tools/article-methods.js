// The methods that both roads to the article library serve, each road in its own words.
import { refusal } from './tool-errors.js';

const ARTICLE_DELETED = { code: 'ARTICLE_DELETED', message: '这篇文章已删除' };

/**
 * @param {{ method: string, params: Record<string, any> }} request whose method the road allows
 * @param {ArticleAccess & { isActive: () => boolean }} access
 * @param {{ notFound: ToolError, inactive: ToolError }} errors
 * @returns {Promise<unknown>}
 */
export async function runArticleMethod({ method, params }, access, errors) {
  const { createArticleService, openArticle, isActive } = access;
  const service = createArticleService(isActive);

  async function findOperation() {
    const operation = await service.getOperation(params.operationId);
    if (!operation) throw refusal(errors.notFound);
    return operation;
  }

  async function open() {
    const operation = await findOperation();
    if (operation.status === 'deleted' || !operation.articleId) throw refusal(ARTICLE_DELETED);
    if (!isActive()) throw refusal(errors.inactive);
    await openArticle(operation.articleId, isActive);
    return operation;
  }

  /** @type {Record<string, (params: Record<string, any>) => Promise<unknown>>} */
  const methods = {
    'articles.list': service.list,
    'articles.get': service.get,
    'articles.preview': service.preview,
    'articles.import': service.import,
    'articles.previewUpdate': service.previewUpdate,
    'articles.update': service.update,
    'operations.get': findOperation,
    'articles.open': open,
  };
  return methods[method](params);
}
