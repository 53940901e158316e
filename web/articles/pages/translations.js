// The AI translations that the learner starts: of whole sections, and of one sentence in the reader.
import { errorMessage } from '../../lib/errors.js';
import { usesLineBreaks } from '../reader/reading-text.js';
import { editArticle, sectionOf, withSection } from '../store/edit.js';
import { planBatches } from '../translation/chunks.js';
import { translateSection } from '../translation/section.js';
import { isBookChapterCopy, storedPlace } from './works.js';

/** @import { TranslationRun } from '../translation/section.js' */

const JOB_ENDED = '账号或文章已变化，请重新打开文章';
/** @typedef {{ controller: AbortController, completed: number, total: number }} TranslationJob */

/**
 * @param {Pick<App, 'getOwnerId' | 'fence' | 'toast'> & Pick<TranslationRun, 'library' | 'translateArticle' | 'onSaved'>
 *   & { onProgress: (workKey: string) => void, onTranslated: (passage: Passage) => void }} options
 */
export function createTranslations(options) {
  const { library, translateArticle, onSaved, getOwnerId, fence, toast, onProgress, onTranslated } = options;
  /** @type {Map<string, TranslationJob>} By the work's key. */
  const jobs = new Map();

  /**
   * @param {string} staleMessage
   * @param {AbortSignal} [signal]
   */
  function begin(staleMessage, signal) {
    const isCurrent = fence();
    const assertCurrent = () => {
      if (!isCurrent() || signal?.aborted) throw new Error(staleMessage);
    };
    return { ownerId: getOwnerId(), assertCurrent };
  }

  /**
   * @param {Passage} passage
   * @param {ReturnType<typeof begin>} writer
   */
  async function ensureStored(passage, { ownerId, assertCurrent }) {
    if (!isBookChapterCopy(passage) || (await library.get(ownerId, passage.id))) return;
    onSaved(await library.save(ownerId, passage, { assertCurrent }));
  }

  /**
   * @param {string} workKey
   * @param {Passage[]} passages
   */
  async function translate(workKey, passages) {
    if (jobs.has(workKey)) return;
    const job = {
      controller: new AbortController(),
      completed: 0,
      total: passages.flatMap(unansweredBatches).length,
    };
    const { signal } = job.controller;
    const writer = begin(JOB_ENDED, signal);
    const onAnswer = () => {
      job.completed += 1;
      onProgress(workKey);
    };
    jobs.set(workKey, job);
    onProgress(workKey);
    try {
      for (const passage of passages) {
        const { articleId, chapterId } = storedPlace(passage);
        await ensureStored(passage, writer);
        await translateSection(
          { library, translateArticle, onSaved, onAnswer, signal, ...writer },
          articleId,
          chapterId,
        );
        onTranslated(passage);
      }
      toast('译文已保存到本机');
    } catch (error) {
      // Deleting the article or leaving the account aborts the job, and its request fails in its own words.
      toast(`翻译失败：${signal.aborted ? JOB_ENDED : errorMessage(error, '请重试')}`);
    }
    if (jobs.get(workKey) === job) jobs.delete(workKey);
    onProgress(workKey);
  }

  /**
   * @param {Passage} passage
   * @param {{ sentenceId: string, text: string, operationId: string, translation?: string, provider?: string, model?: string }} sentence
   */
  async function storeSentence(
    passage,
    { sentenceId, text, operationId, translation = '', provider = '', model = '' },
  ) {
    const writer = begin('账号已切换');
    if (!writer.ownerId) throw new Error('请先登录后使用 AI 翻译');
    const { articleId, chapterId } = storedPlace(passage);
    const entry = { en: text, zh: translation, operationId, provider, model };
    await ensureStored(passage, writer);
    const saved = await editArticle(library, { articleId, ...writer }, (article) => {
      const section = sectionOf(article, chapterId);
      if (!section) throw new Error('未找到对应章节，请重新打开文章');
      const sentenceTranslations = { ...section.sentenceTranslations, [sentenceId]: entry };
      return withSection(article, chapterId, { sentenceTranslations });
    });
    onSaved(saved);
  }

  function reset() {
    for (const { controller } of jobs.values()) controller.abort();
    jobs.clear();
  }

  return {
    translate,
    storeSentence,
    reset,
    jobOf: (/** @type {string} */ workKey) => jobs.get(workKey),
    abort: (/** @type {string} */ workKey) => jobs.get(workKey)?.controller.abort(),
  };
}

/** @param {Passage} passage */
export function unansweredBatches(passage) {
  return planBatches(passage, usesLineBreaks(passage)).filter(({ content }) => !content);
}
