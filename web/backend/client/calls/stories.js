import { warn } from '../../../lib/errors.js';
import { keyOf } from '../../../lib/items.js';
import { generationCancelled } from '../native-relay.js';
import { runStories } from '../stories/run.js';
import { chooseWriter } from '../stories/writers.js';

/** @import { MeaningHint, StoryOrder, StoryProgress } from '../stories/types.js' */

/** @param {import('../core.js').Core} cloud */
export function storyCalls(cloud) {
  return {
    /**
     * A run that is cancelled or fails in part rejects with the stories so far as `partialResult`.
     * @param {string[]} words
     * @param {string} [level]
     * @param {(progress: StoryProgress) => void} [onProgress]
     * @param {MeaningHint[]} [meaningHints]
     * @param {import('../types.js').CallOptions} [options]
     */
    async generateAiStory(words, level = 'intermediate', onProgress, meaningHints = [], options) {
      const order = { words, level, hintsFor: hintFinder(meaningHints), call: cloud.pinned(options) };
      /** @param {StoryProgress} progress */
      const report = (progress) => {
        try {
          onProgress?.(progress);
        } catch (error) {
          warn('Story progress could not be shown')(error);
        }
      };

      report({ stage: 'planning', completed: 0, total: 0 });
      const writer = await chooseWriter(cloud, order).catch((error) => {
        throw options?.signal?.aborted ? generationCancelled() : error;
      });
      return runStories(writer, order, { report, delay: cloud.platform.delay });
    },
  };
}

/**
 * @param {MeaningHint[]} hints
 * @returns {StoryOrder['hintsFor']}
 */
function hintFinder(hints) {
  const meanings = new Map(hints.map((hint) => [keyOf(hint.word), hint.meaning_zh ?? hint.meaningZh]));
  return (words) =>
    words
      .map((word) => ({ word, meaning_zh: meanings.get(keyOf(word)) ?? '' }))
      .filter((hint) => hint.meaning_zh);
}
