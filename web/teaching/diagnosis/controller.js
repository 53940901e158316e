import { whileBusy } from '../../lib/busy.js';
import { createCachedReads } from '../../lib/cached-reads.js';
import { MINUTE_MS } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { warn } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { diagnosisMarkup, pendingMarkup } from './view.js';

/** @import { Row } from '../../backend/client/index.js' */

/**
 * @typedef {object} Training What targeted training needs of the study area.
 * @property {(wordIds: string[]) => Promise<Map<string, StudyItem>>} readWords by id
 * @property {(item: StudyItem) => boolean} isManualMastered
 * @property {(items: StudyItem[]) => void} warmQuestions
 * @property {<T>(work: Promise<T>) => Promise<T>} waitForStudyWarmup
 * @property {(items: StudyItem[], stillWanted: () => boolean) => Promise<unknown>} begin
 */

const KEY = 'facts';
const MOST_TRAINED = 50;
const MOST_WARMED = 32;

/** @param {{ shell: TeachingShell, rules: typeof LumaquillDiagnosisRules, training: Training }} options */
export function create({ shell, rules, training }) {
  /** @type {ReturnType<typeof createCachedReads<Row>>} */
  const reads = createCachedReads({ getActor: shell.getActor, onSettled: () => shell.repaint('diagnosis') });
  /** @type {WeakMap<Row, Promise<StudyItem[]>>} By the facts they were prepared from. */
  const prepared = new WeakMap();

  const readFacts = async () => (await shell.cloud.getLearningDiagnosisFacts()) ?? {};
  const load = () => reads.load(KEY, MINUTE_MS, readFacts);

  /** @param {Row} facts */
  function markup(facts) {
    return diagnosisMarkup(rules, rules.build(facts), Boolean(shell.root.querySelector('details[open]')));
  }

  function render() {
    const { data, error } = reads.view(KEY, MINUTE_MS, readFacts);
    paint(shell.root, data ? markup(data) : pendingMarkup(error));
    if (data) prepareTraining(data).catch(warn('Preparing targeted training failed'));
  }

  /** @param {Row} facts */
  function prepareTraining(facts) {
    const items = prepared.get(facts) ?? readTrainingItems(facts);
    prepared.set(facts, items);
    items.catch(() => prepared.delete(facts));
    return items;
  }

  /** @param {Row} facts */
  async function readTrainingItems(facts) {
    const actor = shell.getActor();
    const wanted = rules.build(facts).facts.recommendations.slice(0, MOST_TRAINED);
    const words = await training.readWords(wanted.map(({ wordId }) => wordId));
    if (actor !== shell.getActor()) return [];
    const items = wanted.flatMap(({ wordId, direction }) => {
      const item = words.get(wordId);
      return item && !training.isManualMastered(item) ? { ...item, diagnosticDirection: direction } : [];
    });
    training.warmQuestions(items.slice(0, MOST_WARMED));
    return items;
  }

  async function train() {
    const actor = shell.getActor();
    const stillWanted = () => actor === shell.getActor() && shell.getState().route === 'diagnosis';
    const ready = async () => prepareTraining(reads.peek(KEY).data ?? (await load()));
    const items = await training.waitForStudyWarmup(ready()).catch(() => []);
    if (!stillWanted()) return;
    if (items.length) await training.begin(items, stillWanted);
    else shell.toast('针对词尚未缓存，请联网后重试');
  }

  return {
    cached: () => reads.peek(KEY).data,
    invalidate: () => reads.invalidate(),
    forgetFailures: reads.forgetFailures,
    reset: reads.reset,
    load,
    markup,
    render,
    prepareTraining,
    handleClick: delegate({
      '[data-action="train-diagnosis"]': (button) => whileBusy(button, '正在准备…', train),
    }),
  };
}
