// The article requests that arrive on one socket of the remote tool service.
import { errorDetails } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { runArticleMethod } from '../article-methods.js';
import { refusal, toolErrorOf } from '../tool-errors.js';

const LARGEST_MESSAGE_BYTES = 32 * 1024 * 1024;
const LONGEST_REQUEST_ID = 100;
const FURTHEST_DEADLINE_MS = 120_000;
/** Stands for 1009: a page may close a socket only with 1000 or a code from 3000 up. */
const CLOSE_TOO_LARGE = 4009;

const METHODS = [
  'articles.list',
  'articles.get',
  'articles.preview',
  'articles.import',
  'articles.previewUpdate',
  'articles.update',
  'operations.get',
  'articles.open',
];

const ERRORS = {
  notAllowed: { code: 'METHOD_NOT_ALLOWED', message: '文章操作不受支持' },
  badDeadline: { code: 'REQUEST_EXPIRED', message: '文章请求已过期，请查询原操作结果' },
  notFound: { code: 'OPERATION_NOT_FOUND', message: '未找到这次文章操作' },
  inactive: { code: 'REQUEST_EXPIRED', message: '文章请求已过期' },
  unknown: { code: 'OPERATION_RESULT_UNKNOWN', message: '请求结果尚未确认，请按原 operationId 查询' },
  tooLarge: { code: 'RESPONSE_TOO_LARGE', message: '文章响应超过接口上限，请分篇处理' },
  failed: { code: 'ARTICLE_OPERATION_FAILED', message: '文章操作失败，请重试' },
};

/**
 * @param {WebSocket} socket
 * @param {object} options
 * @param {() => boolean} options.isCurrent the socket is still the one of the signed-in learner
 * @param {ArticleAccess} options.articles
 * @param {() => number} options.now
 * @returns {(data: unknown) => Promise<void>} takes each message
 */
export function createRequestServer(socket, { isCurrent, articles, now }) {
  /** @type {Map<string, { cancelled: boolean }>} */
  const active = new Map();

  /**
   * @param {Record<string, any>} request
   * @param {{ cancelled: boolean }} task
   * @returns {Promise<ToolAnswer>}
   */
  async function answer({ method, params, deadlineAt }, task) {
    if (!METHODS.includes(method) || !isRecord(params)) return { ok: false, error: ERRORS.notAllowed };
    const timeLeft = Number.isSafeInteger(deadlineAt) ? deadlineAt - now() : 0;
    if (timeLeft <= 0 || timeLeft > FURTHEST_DEADLINE_MS) return { ok: false, error: ERRORS.badDeadline };

    // The timer holds even when the clock is set back meanwhile.
    const timer = setTimeout(() => (task.cancelled = true), timeLeft);
    const isActive = () => !task.cancelled && isCurrent() && now() < deadlineAt;
    try {
      const result = await runArticleMethod({ method, params }, { ...articles, isActive }, ERRORS);
      if (!isActive()) throw refusal(ERRORS.unknown);
      return { ok: true, result };
    } catch (error) {
      // The import service calls every lapse a change of account, which a cancellation is not.
      const lapsed = !isActive() && errorDetails(error).code !== ERRORS.inactive.code;
      return { ok: false, error: lapsed ? ERRORS.unknown : toolErrorOf(error, ERRORS.failed) };
    } finally {
      clearTimeout(timer);
    }
  }

  /**
   * @param {string} requestId
   * @param {ToolAnswer} outcome
   */
  function reply(requestId, outcome) {
    if (!isCurrent() || socket.readyState !== socket.OPEN) return;
    const text = JSON.stringify({ type: 'result', requestId, ...outcome });
    if (isTooLarge(text)) reply(requestId, { ok: false, error: ERRORS.tooLarge });
    else socket.send(text);
  }

  return async function receive(data) {
    if (!isCurrent() || typeof data !== 'string') return;
    if (isTooLarge(data)) return socket.close(CLOSE_TOO_LARGE, 'Message too large');
    const message = parseMessage(data);
    const { type, requestId } = message;
    const running = active.get(requestId);
    if (type === 'cancel' && running) running.cancelled = true;
    if (type !== 'request' || running) return;
    if (typeof requestId !== 'string' || requestId.length > LONGEST_REQUEST_ID) return;

    const task = { cancelled: false };
    active.set(requestId, task);
    const outcome = await answer(message, task);
    active.delete(requestId);
    reply(requestId, outcome);
  };
}

/** @param {string} text */
function isTooLarge(text) {
  return new TextEncoder().encode(text).length > LARGEST_MESSAGE_BYTES;
}

/**
 * @param {string} text
 * @returns {Record<string, any>} empty unless the text is a JSON object
 */
function parseMessage(text) {
  try {
    const message = JSON.parse(text);
    return isRecord(message) ? message : {};
  } catch {
    return {};
  }
}
