// The article requests of approved tools on this machine.
import { errorDetails } from '../../lib/errors.js';
import { runArticleMethod } from '../article-methods.js';
import { refusal, toolErrorOf } from '../tool-errors.js';

/** Inside the host's 120 s, so that the page's own answer reaches the tool. */
export const PAGE_DEADLINE_MS = 115_000;

const METHODS = ['articles.preview', 'articles.import', 'operations.get', 'articles.open'];
const METHODS_WITH_EFFECT = ['articles.import', 'articles.open'];

const ERRORS = {
  notConnected: { code: 'CONNECTION_REQUIRED', message: '请先连接澜羽' },
  notAllowed: { code: 'METHOD_NOT_ALLOWED', message: '操作不受支持' },
  notFound: { code: 'OPERATION_NOT_FOUND', message: '未找到这次导入' },
  inactive: { code: 'CONNECTION_EXPIRED', message: '授权已失效' },
  expired: { code: 'CONNECTION_EXPIRED', message: '授权已失效，请重新连接后查询导入结果' },
  unknown: { code: 'OPERATION_RESULT_UNKNOWN', message: '请求结果尚未确认，请按原 operationId 查询导入结果' },
  failed: { code: 'IMPORT_FAILED', message: '操作失败，请重试' },
};

/**
 * Work that outlasts its authorisation or the deadline is not interrupted: it fails at its next check.
 * @param {AutomationRequest} request
 * @param {ArticleAccess} articles
 * @param {() => boolean} isAuthorized
 * @returns {Promise<ToolAnswer>}
 */
export async function answerArticleRequest(request, articles, isAuthorized) {
  let timedOut = false;
  const timer = setTimeout(() => (timedOut = true), PAGE_DEADLINE_MS);
  const isActive = () => !timedOut && isAuthorized();

  /** @param {unknown} thrown */
  function explain(thrown) {
    if (timedOut && METHODS_WITH_EFFECT.includes(request.method)) return ERRORS.unknown;
    // The import service calls every lapse a change of account, which a revocation is not.
    if (!isActive() && errorDetails(thrown).code !== ERRORS.inactive.code) return ERRORS.expired;
    return toolErrorOf(thrown, ERRORS.failed);
  }

  try {
    if (!request.connectionId) throw refusal(ERRORS.notConnected);
    if (!METHODS.includes(request.method)) throw refusal(ERRORS.notAllowed);
    const result = await runArticleMethod(request, { ...articles, isActive }, ERRORS);
    if (!isActive()) throw refusal(ERRORS.expired);
    return { ok: true, result };
  } catch (error) {
    return { ok: false, error: explain(error) };
  } finally {
    clearTimeout(timer);
  }
}
