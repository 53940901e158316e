// What outside tools and the assistant may do with the learner's own articles.
import { errorWith } from '../../lib/errors.js';
import { sha256Hex } from '../../lib/ids.js';
import {
  replay,
  requireFound,
  requireOperationId,
  requireRevision,
  requireUnchanged,
} from '../store/operations.js';
import { invalid, isPersonal, LONGEST } from '../store/record.js';
import { isFilled } from '../text.js';
import { isEveryChapterTranslated } from '../translation/join.js';
import { fits, prepare, requireArguments } from './prepare.js';

export { prepare };

/** @import { SessionIdentity } from '../../backend/client/index.js' */
/** @import { Input } from '../store/record.js' */
/** @typedef {{ ownerId: string, assertCurrent: () => void, settled: <T>(work: Promise<T>) => Promise<T> }} Caller */

const DEFAULT_SOURCE_NAME = 'external-article.txt';
const PAGE = { defaultLimit: 20, largestLimit: 100, largestOffset: 100_000 };

/**
 * @param {object} options
 * @param {ArticleLibrary} options.library
 * @param {(content: string, translation: string) => ParsedImport} options.parseImport
 * @param {() => ArticleLimits} options.getLimits
 * @param {() => SessionIdentity | null} options.getIdentity
 * @param {(identity: SessionIdentity) => boolean} [options.isCurrent]
 * @param {Crypto} [options.crypto]
 * @param {(result: ArticleOperationResult) => void} [options.onSaved]
 */
export function create({
  library,
  parseImport,
  getLimits,
  getIdentity,
  isCurrent = () => true,
  crypto,
  onSaved,
}) {
  /** @returns {Caller} */
  function identify() {
    const identity = getIdentity();
    if (!identity) throw errorWith('请先登录后导入文章', { code: 'AUTH_REQUIRED' });
    const assertCurrent = () => {
      const latest = getIdentity();
      if (
        latest?.userId === identity.userId &&
        latest.generation === identity.generation &&
        isCurrent(identity)
      )
        return;
      throw errorWith('账号或连接已变化，请重新连接后操作', { code: 'ACCOUNT_CHANGED' });
    };
    assertCurrent();
    return { ownerId: identity.userId, assertCurrent, settled: (work) => work.finally(assertCurrent) };
  }

  /** @param {Input} input */
  const prepareForTool = (input) => prepare(input, { parseImport, maxTxtBytes: getLimits().maxTxtBytes });

  /**
   * @param {Caller} caller
   * @param {unknown} articleId
   */
  async function readPersonal({ ownerId, settled }, articleId) {
    const article = requireFound(await settled(library.get(ownerId, requireArticleId(articleId))));
    if (!isPersonal(article)) throw errorWith('文章工具只处理自建文章', { code: 'ARTICLE_NOT_EDITABLE' });
    return article;
  }

  /**
   * @param {Caller} caller
   * @param {Input} input
   */
  async function prepareUpdate(caller, input) {
    const stored = await readPersonal(caller, input.articleId);
    requireUnchanged(stored, requireRevision(input.expectedRevision));
    const author = input.author === undefined ? stored.author : input.author;
    const prepared = prepareForTool({ ...input, author, sourceName: input.sourceName ?? stored.sourceName });
    return { stored, ...prepared, article: withChapterTranslationsKept(stored, prepared.article) };
  }

  /**
   * Answers a repeated delivery from its receipt, and writes otherwise.
   * @param {Caller} caller
   * @param {string} operationId
   * @param {unknown[]} payload
   * @param {(delivery: import('../store/once.js').Delivery) => Promise<ArticleOperationResult>} write
   */
  async function deliver({ ownerId, assertCurrent, settled }, operationId, payload, write) {
    if (!crypto?.subtle) throw errorWith('当前环境无法校验导入内容', { code: 'CRYPTO_UNAVAILABLE' });
    const payloadHash = await settled(sha256Hex(JSON.stringify(payload)));
    const earlier = await settled(library.getImportOperation(ownerId, operationId));
    if (earlier) return replay(earlier, payloadHash);
    const result = await settled(write({ operationId, payloadHash, assertCurrent }));
    if (!result.replayed) onSaved?.(result);
    return result;
  }

  return {
    /** @param {{ limit?: number, offset?: number }} [page] */
    async list({ limit = PAGE.defaultLimit, offset = 0 } = {}) {
      const { ownerId, settled } = identify();
      if (!isWithin(limit, 1, PAGE.largestLimit) || !isWithin(offset, 0, PAGE.largestOffset)) {
        throw invalid('文章分页参数无效');
      }
      const articles = (await settled(library.list(ownerId))).filter(isPersonal);
      const items = articles.slice(offset, offset + limit).map(summaryOf);
      return { items, total: articles.length, limit, offset };
    },

    /** @param {{ articleId?: unknown }} [input] */
    async get({ articleId } = {}) {
      const article = await readPersonal(identify(), articleId);
      const { author, content } = article;
      return {
        ...summaryOf(article),
        ...(author ? { author } : {}),
        content,
        translation: toolTranslation(article),
      };
    },

    /** @type {(input: unknown) => Promise<ArticleOperationResult>} */
    async preview(input) {
      identify();
      return { ...prepareForTool(toolInput(input)).summary, status: 'preview' };
    },

    /** @type {(input: unknown) => Promise<ArticleOperationResult>} */
    async previewUpdate(input) {
      const { stored, summary } = await prepareUpdate(identify(), requireArguments(input));
      return { ...summary, articleId: stored.id, revision: stored.revision, status: 'preview' };
    },

    /** @param {unknown} given */
    async import(given) {
      const caller = identify();
      const input = toolInput(given);
      return deliver(caller, requireOperationId(input.operationId), hashedFields(input), (delivery) => {
        const { article, summary } = prepareForTool(input);
        return library.importOnce(caller.ownerId, article, { ...delivery, summary });
      });
    },

    /** @param {unknown} given */
    async update(given) {
      const caller = identify();
      const input = requireArguments(given);
      const articleId = requireArticleId(input.articleId);
      const operationId = requireOperationId(input.operationId);
      const expectedRevision = requireRevision(input.expectedRevision);
      const payload = ['update', articleId, expectedRevision, ...hashedFields(input)];
      return deliver(caller, operationId, payload, async (delivery) => {
        const { article } = await prepareUpdate(caller, input);
        return library.updateOnce(caller.ownerId, articleId, article, { ...delivery, expectedRevision });
      });
    },

    /** @type {(operationId: unknown) => Promise<ArticleOperationResult | null>} */
    async getOperation(operationId) {
      const { ownerId, settled } = identify();
      const earlier = await settled(library.getImportOperation(ownerId, requireOperationId(operationId)));
      if (!earlier) return null;
      const { payloadHash: _, ...result } = earlier;
      return result;
    },
  };
}

/**
 * @param {unknown} given
 * @returns {Input}
 */
function toolInput(given) {
  const input = requireArguments(given);
  const sourceName = input.sourceName ?? DEFAULT_SOURCE_NAME;
  if (typeof sourceName !== 'string' || !/\.txt$/i.test(sourceName))
    throw invalid('外部文章导入仅接受 TXT 文字');
  return { ...input, sourceName };
}

/**
 * A partly translated article has an empty whole translation, and its chapters hold what has been translated.
 * A tool that writes back the texts it read keeps those, for every chapter whose text it left as it was.
 * @template {ParsedImport} T
 * @param {ArticleRecord} stored
 * @param {T} article as prepared from the tool's texts
 * @returns {T}
 */
function withChapterTranslationsKept(stored, article) {
  const { chapters } = article;
  if (article.translation !== toolTranslation(stored) || chapters.length !== stored.chapters.length)
    return article;
  const kept = chapters.map((chapter, index) => {
    const before = stored.chapters[index];
    const isSame = chapter.title === before.title && chapter.content === before.content;
    return isSame && !chapter.translation && before.translation
      ? { ...chapter, ...translationOf(before) }
      : chapter;
  });
  return { ...article, chapters: kept };
}

/**
 * The whole translation as tools read and write it. Earlier versions kept one while only some chapters had
 * theirs, which would not split into the chapters of the content, so that one reads as none.
 * @param {ArticleRecord} article
 */
function toolTranslation(article) {
  return article.chapters.length && !isEveryChapterTranslated(article.chapters) ? '' : article.translation;
}

/** @param {ArticleSection} section */
function translationOf(section) {
  const { translation, sourceLanguage, translatedFromLanguage, sentencePairs, paragraphPairs } = section;
  const { sentenceTranslations, translationProvider, translationModel } = section;
  return {
    ...{ translation, sourceLanguage, translatedFromLanguage, sentencePairs, paragraphPairs },
    ...{ sentenceTranslations, translationProvider, translationModel },
  };
}

/** @param {Input} input */
function hashedFields(input) {
  const fields = [input.title, input.content, input.translation ?? '', input.sourceName ?? null];
  return Object.hasOwn(input, 'author') ? [...fields, input.author] : fields;
}

/** @param {unknown} articleId */
function requireArticleId(articleId) {
  if (!isFilled(articleId) || !fits(articleId, LONGEST.id)) throw invalid('请提供文章标识');
  return articleId.trim();
}

/** @param {ArticleRecord} article */
function summaryOf(article) {
  const { id, title, revision, content, sourceName, createdAt, updatedAt } = article;
  const lengths = { originalChars: content.length, translatedChars: toolTranslation(article).length };
  return { articleId: id, title, revision, ...lengths, sourceName, createdAt, updatedAt };
}

/** @type {(value: number, min: number, max: number) => boolean} */
function isWithin(value, min, max) {
  return Number.isInteger(value) && value >= min && value <= max;
}
