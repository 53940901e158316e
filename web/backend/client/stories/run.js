// Has a writer write all the stories of a batch, and keeps those that are finished whatever happens next.
import { errorMessage, errorWith } from '../../../lib/errors.js';
import { SUPPLEMENT_TITLE, wordsMissingFrom } from '../../../lib/story-text.js';
import { generationCancelled } from '../native-relay.js';
import { failureCode } from './writers.js';

/** @import { Story, StoryOrder, StoryProgress, StoryResult, StoryWriter } from './types.js' */

const PARTS_AT_ONCE = 2;
const RETRY_DELAYS_MS = [900, 2200];
const MOST_MISSING_WORDS = 25;
const WORDS_PER_MISSING_WORD = 20;
const BETWEEN_STORIES = '\n\n—— 下一篇 ——\n\n';

/**
 * @param {StoryWriter} writer
 * @param {StoryOrder} order
 * @param {{ report: (progress: StoryProgress) => void, delay: (milliseconds: number) => Promise<void> }} hooks
 */
export async function runStories(writer, { words, call: { signal } }, { report, delay }) {
  const total = writer.groups.length;
  /** @type {(Story | undefined)[]} By part; the supplement follows the last. */
  const stories = [];
  /** @type {{ index: number, error: unknown }[]} */
  const failures = [];
  let completed = 0;
  let nextIndex = 0;

  /** @param {boolean} incomplete */
  const result = (incomplete) => summarize(writer, words, stories, incomplete);

  /** @param {number} milliseconds */
  const pause = (milliseconds) =>
    new Promise((resolve) => {
      signal?.addEventListener('abort', resolve, { once: true });
      delay(milliseconds).then(resolve);
    });

  function stopIfCancelled() {
    if (signal?.aborted) throw Object.assign(generationCancelled(), { partialResult: result(true) });
  }

  /**
   * @param {() => Promise<Story>} write
   * @param {(attempt: number) => void} [onRetry]
   */
  async function withRetries(write, onRetry) {
    for (let retries = 0; ; retries += 1) {
      try {
        signal?.throwIfAborted();
        return await write();
      } catch (error) {
        if (signal?.aborted || writer.isFinal(error) || retries === RETRY_DELAYS_MS.length) throw error;
      }
      onRetry?.(retries + 2);
      await pause(RETRY_DELAYS_MS[retries]);
    }
  }

  async function writeParts() {
    while (nextIndex < total && !signal?.aborted) {
      const index = nextIndex++;
      try {
        const article = await withRetries(
          () => writer.writePart(index),
          (attempt) => report({ stage: 'retrying', completed, total, index, attempt }),
        );
        stories[index] = article;
        completed += 1;
        report({ stage: 'generating', completed, total, index, article, result: result(true) });
      } catch (error) {
        failures.push({ index, error });
      }
    }
  }

  async function writeSupplement() {
    const { missing_words, missing_count: missingCount, missing_limit: missingLimit } = result(false);
    if (missingCount <= missingLimit) return;
    const progress = { completed, total, missingCount, missingLimit };
    report({ stage: 'supplement', ...progress });
    try {
      const story = await withRetries(() => writer.writeSupplement(missing_words));
      stories[total] = { ...story, supplement: true, title: SUPPLEMENT_TITLE };
    } catch {
      stopIfCancelled();
      report({ stage: 'supplement-failed', ...progress });
    }
  }

  report({ stage: 'generating', completed, total });
  await Promise.all(Array.from({ length: PARTS_AT_ONCE }, writeParts));
  stopIfCancelled();
  if (failures.length > 0) {
    const [{ index, error }] = failures.sort((a, b) => a.index - b.index);
    throw errorWith(`第 ${index + 1}/${total} 篇生成失败：${errorMessage(error, '请稍后重试')}`, {
      code: failureCode(error) || 'AI_STORY_PART_FAILED',
      partialResult: result(true),
    });
  }
  await writeSupplement();
  return result(false);
}

/**
 * @param {StoryWriter} writer
 * @param {string[]} words
 * @param {(Story | undefined)[]} stories
 * @param {boolean} incomplete
 * @returns {StoryResult}
 */
function summarize({ plan, groups }, words, stories, incomplete) {
  const articles = stories.filter((story) => story !== undefined);
  const content = articles.map((story) => story.content).join(BETWEEN_STORIES);
  const missing = wordsMissingFrom(words, content);
  return {
    ...plan,
    word_count: words.length,
    article_count: groups.length,
    articles,
    missing_words: missing,
    missing_count: missing.length,
    missing_limit: Math.min(MOST_MISSING_WORDS, Math.ceil(words.length / WORDS_PER_MISSING_WORD)),
    incomplete,
    content,
  };
}
