import { Signal } from '../../app/hooks.js';
import { readDataFile } from '../../lib/data-files.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { keyOf } from '../../lib/items.js';

/** @import { ConfusionRelation } from '../engine/personal-signal.js' */

/**
 * @typedef {{ id: string, stem: string, options: string[], answer: string, explanation: string }} WrittenQuestion
 *
 * @typedef {object} ConfusionGroup Words that learners mix up, with what tells them apart.
 * @property {string} id
 * @property {{ word: string, pos: string, meaning: string, tip: string }[]} words
 * @property {string} summary
 * @property {WrittenQuestion[]} questions
 *
 * @typedef {[candidate: string, weight: number, types: string[], direction: string, eligible: number]} IndexRow
 */

const READ_FAILED = '易错辨析题库读取失败';

/** The shipped data on which words are easily confused, for distractors, distinctions and confusion practice. */
export function createConfusionLibrary() {
  /** Loading has ended, well or not. */
  const changed = new Signal();
  const library = {
    ready: false,
    loading: false,
    error: '',
    groups: /** @type {ConfusionGroup[]} */ ([]),
    questions: /** @type {(WrittenQuestion & { group: ConfusionGroup })[]} */ ([]),
  };
  /** @type {Map<string, IndexRow[]>} */
  let index = new Map();
  /** @type {Promise<void> | null} */
  let loading = null;

  /** Never rejects: a failure is the view's `error`, and the next call tries again. */
  function load(force = false) {
    if (force && !library.loading) loading = null;
    return (loading ??= read());
  }

  async function read() {
    Object.assign(library, { loading: true, error: '' });
    try {
      const [file, relations] = await Promise.all([
        readDataFile('easy_confusion_questions.json', READ_FAILED),
        readDataFile('confusion_distractor_index.json', READ_FAILED).catch(
          warn('Confusion index unavailable'),
        ),
      ]);
      index = new Map(Object.entries(relations?.targets ?? {}));
      Object.assign(library, { questions: usableQuestions(file.groups), groups: file.groups, ready: true });
    } catch (error) {
      library.error = errorMessage(error, READ_FAILED);
      loading = null;
    }
    library.loading = false;
    changed.emit();
  }

  /** @param {string} text */
  function wordsConfusedWith(text) {
    const key = keyOf(text);
    const groups = library.groups.map(({ words }) => words.map(({ word }) => keyOf(word)));
    return new Set(
      groups.flatMap((words) => (words.includes(key) ? words.filter((word) => word !== key) : [])),
    );
  }

  /**
   * @param {string} text
   * @returns {Map<string, ConfusionRelation>} by lower-case word
   */
  function staticRelations(text) {
    return new Map(
      (index.get(keyOf(text)) ?? []).map(([word, weight, relationTypes, direction, eligible]) => [
        keyOf(word),
        {
          baseWeight: weight,
          relationTypes,
          direction: direction || 'bidirectional',
          distractorEligible: eligible === 1,
        },
      ]),
    );
  }

  return {
    changed,
    load,
    view: () => ({ ready: library.ready, loading: library.loading, error: library.error }),
    groups: () => library.groups,
    questions: () => library.questions,
    wordsConfusedWith,
    staticRelations,
  };
}

/** @param {ConfusionGroup[] | undefined} groups */
function usableQuestions(groups) {
  if (!Array.isArray(groups)) throw new Error('题库缺少 groups');
  const questions = groups
    .flatMap((group) => (group.questions ?? []).map((question) => ({ ...question, group })))
    .filter(
      ({ id, stem, options = [], answer }) =>
        id && stem && options.length >= 2 && options.length <= 4 && options.includes(answer),
    );
  if (!questions.length) throw new Error('题库中没有有效题目');
  return questions;
}
