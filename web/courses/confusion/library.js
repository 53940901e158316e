// Which words are easily confused: the groups with their questions, and the index of hard distractors.
import { warn } from '../../lib/errors.js';
import { fetchCourseFile, firstText, listIn, viewLoader } from '../course-files.js';

/** @typedef {[candidate: string, weight: number, types: string[], direction: string, eligible: number]} IndexRow */
/** @typedef {ReturnType<typeof normalizeLibrary> & { index: Map<string, IndexRow[]> }} Library */

const QUESTIONS_FILE = 'easy_confusion_questions.json';
const INDEX_FILE = 'confusion_distractor_index.json';
const [MIN_OPTIONS, MAX_OPTIONS] = [2, 4];

/** @param {unknown} word */
const wordKey = (word) => firstText(word).toLowerCase();

/** @param {{ groups?: unknown } | null} file */
export function normalizeLibrary(file) {
  if (!Array.isArray(file?.groups)) throw new Error('题库缺少 groups');
  /** @type {ConfusionGroup[]} */
  const groups = listIn(file.groups).map((group) => ({
    ...group,
    words: listIn(group.words),
    questions: listIn(group.questions),
  }));
  /** @type {ConfusionQuestion[]} */
  const questions = groups.flatMap((group) =>
    group.questions.filter(isUsable).map((question) => ({ ...question, group })),
  );
  if (questions.length === 0) throw new Error('题库中没有有效题目');
  return { groups, questions, confusedWords: confusedWordsOf(groups) };
}

/** @param {Omit<ConfusionQuestion, 'group'>} question */
function isUsable({ id, stem, options, answer }) {
  if (!id || typeof stem !== 'string' || !stem || !Array.isArray(options)) return false;
  return options.length >= MIN_OPTIONS && options.length <= MAX_OPTIONS && options.includes(answer);
}

/** @param {ConfusionGroup[]} groups */
function confusedWordsOf(groups) {
  /** @type {Map<string, Set<string>>} */
  const confused = new Map();
  for (const group of groups) {
    const words = group.words.map(({ word }) => wordKey(word));
    for (const word of words) {
      const others = words.filter((other) => other !== word);
      confused.set(word, new Set([...(confused.get(word) ?? []), ...others]));
    }
  }
  return confused;
}

/**
 * @param {string} name
 * @param {boolean} force
 */
async function readFile(name, force) {
  const response = await fetchCourseFile(name, { force, failure: '题库读取失败', cache: 'force-cache' });
  return response.json();
}

/**
 * @param {boolean} force
 * @returns {Promise<Library>}
 */
async function readLibrary(force) {
  const library = normalizeLibrary(await readFile(QUESTIONS_FILE, force));
  // Without the index, distractors are only less well chosen.
  const indexFile = await readFile(INDEX_FILE, force).catch(warn('Confusion index unavailable'));
  const targets = Object.entries(indexFile?.targets ?? {});
  return { ...library, index: new Map(targets.map(([word, rows]) => [wordKey(word), listIn(rows)])) };
}

/** @param {import('../../app/hooks.js').Signal} changed told when the library has arrived, or failed to */
export function createConfusionLibrary(changed) {
  /** @type {import('../course-files.js').LoadView<Library>} */
  const view = { status: 'idle', data: null, error: '' };
  const loadEasyConfusionLibrary = viewLoader(view, {
    read: readLibrary,
    fallbackMessage: '易错辨析题库读取失败',
    onSettled: () => changed.emit(),
  });

  return {
    changed,
    load: loadEasyConfusionLibrary,
    view: () => ({ ready: view.status === 'ready', loading: view.status === 'loading', error: view.error }),
    groups: () => view.data?.groups ?? [],
    questions: () => view.data?.questions ?? [],

    /**
     * @param {string} word
     * @returns {ReadonlySet<string>} the other words of its groups, in lower case
     */
    wordsConfusedWith: (word) => view.data?.confusedWords.get(wordKey(word)) ?? new Set(),

    /**
     * What is known of the word's pairs for every learner, by the other word in lower case.
     * @param {string} word
     */
    staticRelations(word) {
      const rows = view.data?.index.get(wordKey(word)) ?? [];
      return new Map(
        rows.map(([candidate, weight, types, direction, eligible]) => [
          wordKey(candidate),
          {
            baseWeight: Math.max(0, Number(weight) || 0),
            relationTypes: /** @type {string[]} */ (listIn(types)),
            direction: direction || 'bidirectional',
            distractorEligible: eligible === 1,
          },
        ]),
      );
    },
  };
}
