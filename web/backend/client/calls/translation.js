import { randomEventId } from '../../../lib/ids.js';

/** @import { CallOptions, Row } from '../types.js' */
/** @typedef {CallOptions & { operationId?: string }} TranslationOptions */

/**
 * @typedef {object} ArticleOptions
 * @property {'article' | 'sentence'} [scope]
 * @property {'zh' | 'en'} [targetLanguage]
 * @property {'sentence-v1'} [alignment]
 * @property {boolean} [lineBreaks]
 */

const OPERATION_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const ENGLISH_WORD = /^[a-z]+(['-][a-z]+)*$/;
const HAN = /\p{Script=Han}/u;
const CONTROL_CHARACTER = /(?![\t\n\r])\p{Cc}/u;
const ALIGNMENT = 'sentence-v1';

const LONGEST_WORD = 80;
const LONGEST_MEANING = 1200;
const LONGEST_SOURCE = 30_000;
const LONGEST_TRANSLATION = 24_000;

/** @param {import('../core.js').Core} cloud */
export function translationCalls(cloud) {
  return {
    /** @type {(options?: CallOptions) => Promise<Row>} */
    getWordTranslationQuota: (options) => cloud.aiGatewayRequest('word-translate-quota', {}, options),

    /** @type {(word: string, options?: TranslationOptions) => Promise<Row>} */
    async translateWord(text, { operationId, ...call } = {}) {
      const word = String(text ?? '')
        .trim()
        .toLowerCase()
        .replaceAll('’', "'");
      if (word.length > LONGEST_WORD || !ENGLISH_WORD.test(word)) throw new Error('请选择一个英文单词');
      const operation_id = checkedOperationId(operationId, '翻译请求标识无效，请重新打开单词');

      const answer = await cloud.aiGatewayRequest('word-translate', { word, operation_id }, call);
      const meaning = answer?.meaning_zh;
      if (
        answer?.word !== word ||
        !isText(meaning, LONGEST_MEANING) ||
        !HAN.test(meaning) ||
        /[<>]/.test(meaning)
      ) {
        throw new Error('未返回有效中文释义，请重试');
      }
      return answer;
    },

    /** @type {(content: string, options?: TranslationOptions & ArticleOptions) => Promise<Row>} */
    async translateArticle(content, options = {}) {
      const {
        scope = 'article',
        targetLanguage = 'zh',
        alignment,
        lineBreaks,
        operationId,
        ...call
      } = options;
      checkArticleOptions({ scope, targetLanguage, alignment, lineBreaks });
      const isSentence = scope === 'sentence';
      const source = String(content ?? '')
        .replace(/\r\n?/g, '\n')
        .trim();
      if (!isText(source, LONGEST_SOURCE)) {
        throw new Error(`请提供不超过 30,000 字符的${isSentence ? '句子原文' : '文章原文'}`);
      }
      const payload = {
        content: source,
        operation_id: checkedOperationId(operationId, '翻译请求标识无效，请重新打开文章'),
        target_language: targetLanguage,
        ...(isSentence && { scope }),
        ...(alignment && { alignment, line_breaks: Boolean(lineBreaks) }),
      };

      const answer = await cloud.aiGatewayRequest('article-translate', payload, call);
      const toEnglish = targetLanguage === 'en';
      if (
        !isText(answer?.content, LONGEST_TRANSLATION) ||
        (toEnglish && !isEnglish(answer.content, source))
      ) {
        throw new Error(`未返回完整${toEnglish ? '英文' : '中文'}${isSentence ? '句子' : ''}译文，请重试`);
      }
      const sides = toEnglish ? { zh: source, en: answer.content } : { en: source, zh: answer.content };
      if (alignment && !isAligned(answer, sides)) throw new Error('未返回完整逐句对照译文，请重试');
      return answer;
    },
  };
}

/** @param {ArticleOptions} options */
function checkArticleOptions({ scope, targetLanguage, alignment, lineBreaks }) {
  if (scope !== 'article' && scope !== 'sentence') throw new Error('翻译范围无效，请重新打开文章');
  if (targetLanguage !== 'zh' && targetLanguage !== 'en') throw new Error('翻译语言无效，请重新选择');
  const validAlignment = alignment == null || (alignment === ALIGNMENT && scope === 'article');
  if (!validAlignment || (lineBreaks != null && typeof lineBreaks !== 'boolean')) {
    throw new Error('翻译对照格式无效，请重新打开文章');
  }
}

/**
 * @param {string | undefined} given
 * @param {string} refusal
 */
function checkedOperationId(given, refusal) {
  const id = String(given || randomEventId()).toLowerCase();
  if (!OPERATION_ID.test(id)) throw new Error(refusal);
  return id;
}

/**
 * @param {unknown} value
 * @param {number} [longest]
 */
function isText(value, longest = Infinity) {
  return (
    typeof value === 'string' &&
    value.trim() !== '' &&
    value.length <= longest &&
    !CONTROL_CHARACTER.test(value)
  );
}

/**
 * A source of digits and signs alone may come back as it is.
 * @param {string} text
 * @param {string} source
 */
function isEnglish(text, source) {
  if (HAN.test(text) || text.includes('```')) return false;
  return /[a-z]/i.test(text) || (text === source && !/\p{L}/u.test(source));
}

/**
 * Both lists of pairs must spell both whole texts, so that no sentence was dropped or invented.
 * @param {Row} answer
 * @param {{ en: string, zh: string }} sides
 */
function isAligned(answer, sides) {
  /** @param {string} text */
  const squeezed = (text) => text.replace(/\s+/g, '');
  /** @param {unknown} pairs */
  const spellsBothSides = (pairs) =>
    Array.isArray(pairs) &&
    Object.entries(sides).every(([language, whole]) => {
      const pieces = pairs.map((pair) => pair?.[language]);
      return pieces.every((piece) => isText(piece)) && squeezed(pieces.join('')) === squeezed(whole);
    });
  return (
    answer.alignment === ALIGNMENT && [answer.sentencePairs, answer.paragraphPairs].every(spellsBothSides)
  );
}
