// The vocabulary tests' three pages. The server chooses, times and scores every question.
import { createRequestCounter } from '../../lib/async.js';
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { readJson, writeJson } from '../../lib/storage.js';
import { listRow } from '../../ui/index.js';
import { repainting, waitingPage } from '../quiz-parts.js';
import { OVERVIEW_TITLE, overviewPage, resultPage } from './overview-view.js';
import { isSizeTest, oldestFirst, recordFromResult, valueLabel } from './records.js';
import { clockMarkup, runPage } from './run-view.js';
import { createRunner } from './runner.js';

/** @import { Overview } from './overview-view.js' */

/** The latest size on this device, so that it is still shown when the services cannot be reached. */
const LATEST_KEY = 'lumaquill_vocabulary_latest_v1';
const OVERVIEW = 'vocabulary-size';
const RUN = 'vocabulary-test-run';
const RESULT = 'vocabulary-test-result';

const WAITING = {
  title: OVERVIEW_TITLE,
  loading: '读取测试记录...',
  failed: '记录读取失败',
  retryAction: 'retry-vocabulary-tests',
};

/** @returns {Overview & { status: 'idle' | 'loading' | 'ready' | 'error', error: string }} */
function emptyView() {
  return { status: 'idle', error: '', records: [], activeSessions: [], ready: true, opening: null };
}

/** @param {CourseServices & Pick<App, 'cloud' | 'saveState' | 'fence'>} options */
export function create(options) {
  const { root, cloud, getState, getOwnerId, fence, render, refresh, navigateTo, returnTo, fallBackTo } =
    options;
  const loads = createRequestCounter();
  let view = emptyView();

  const runner = createRunner({
    ...options,
    onStarted() {
      view.opening = null;
      if (getState().route === RUN) render();
      else navigateTo(RUN);
    },
    onFinished: finish,
    onTick(test) {
      const clock = root.querySelector('#vocabularyClock');
      if (clock) paint(clock, clockMarkup(test));
    },
  });

  const needsHistory = () => Boolean(getOwnerId()) && view.status === 'idle';
  const latestKey = () => `${LATEST_KEY}:${getOwnerId()}`;

  /**
   * What was read last, when the services cannot be asked: null when no size test had been finished then.
   * @returns {{ latest: VocabularyRecord | null } | null}
   */
  function keptSize() {
    const kept = globalThis.localStorage && readJson(localStorage, latestKey());
    if (kept?.latest === null) return { latest: null };
    return kept?.latest && isSizeTest(kept.latest) ? kept : null;
  }

  function keepLatestSize() {
    const latest = view.records.filter(isSizeTest).at(-1) ?? null;
    if (globalThis.localStorage) writeJson(localStorage, latestKey(), { latest });
  }

  async function load(force = false) {
    if (!getOwnerId() || !(force || needsHistory())) return;
    const [isLatest, isSameAccount] = [loads.begin(), fence()];
    view.status = 'loading';
    const outcome = await readOverview();
    if (!isLatest()) return;
    Object.assign(view, isSameAccount() ? outcome : { status: 'idle' });
    if (outcome.status === 'ready' && isSameAccount()) keepLatestSize();
    if ([OVERVIEW, RESULT, 'me'].includes(getState().route)) refresh();
  }

  /** @returns {Promise<Partial<typeof view>>} */
  async function readOverview() {
    try {
      const [rows, { ready, activeSessions = [] }] = await Promise.all([
        cloud.getCompletedVocabularyTests(),
        cloud.getVocabularyTestOverview(),
      ]);
      const records = oldestFirst(/** @type {VocabularyRecord[]} */ (rows));
      return { status: 'ready', records, activeSessions, ready: ready !== false };
    } catch (error) {
      return { status: 'error', error: errorMessage(error, '词汇量记录读取失败') };
    }
  }

  /** @param {Record<string, any>} response */
  function finish({ result, sessionId }) {
    const record = recordFromResult(result);
    if (record) view.records = oldestFirst([...view.records.filter(({ id }) => id !== record.id), record]);
    keepLatestSize();
    if (!record || view.status !== 'ready') load(true);
    view.opening = null;
    getState().ui.vocabularyResultId = record?.id ?? sessionId;
    // The result takes the place of the test, so that Back leads to the overview.
    navigateTo(RESULT, { recordParent: getState().route === OVERVIEW });
  }

  /**
   * @param {NonNullable<Overview['opening']>} opening
   * @param {() => Promise<boolean>} open
   */
  async function whileOpening(opening, open) {
    view.opening = opening;
    render();
    const opened = await open();
    if (view.opening !== opening) return;
    view.opening = null;
    // The test may have been finished or replaced on another device.
    if (!opened) load(true);
    render();
  }

  /** @param {{ dataset: Record<string, string> }} button */
  function start({ dataset: { startVocabularyTest: testType, vocabularyRestart } }) {
    return whileOpening({ testType, resuming: false }, () =>
      runner.start(testType, vocabularyRestart === 'true'),
    );
  }

  /** @param {{ dataset: Record<string, string> }} button */
  function resume({ dataset: { resumeVocabularyTest: sessionId, testType } }) {
    return whileOpening({ testType, resuming: true }, () => runner.resume(sessionId, testType));
  }

  /** @param {string} id */
  function showRecord(id) {
    getState().ui.vocabularyResultId = id;
    navigateTo(RESULT);
  }

  /** @param {() => import('../../lib/html.js').Content} markup */
  const whenLoaded = (markup) => () => {
    load();
    paint(root, view.status === 'ready' || !getOwnerId() ? markup() : waitingPage(view, WAITING));
  };

  function renderRun() {
    const test = getState().ui.vocabularyTest;
    const status = { paused: Boolean(test?.paused) || !runner.current(), opening: view.opening };
    paint(root, test?.sessionId && test.item ? runPage(test, status) : fallBackTo(OVERVIEW));
    // Tab then leads from each new word to its first option.
    /** @type {HTMLElement | null} */ (root.querySelector('.vocabulary-word'))?.focus({
      preventScroll: true,
    });
  }

  function entryMarkup() {
    const read = view.status === 'ready' || !getOwnerId();
    const kept = read ? null : keptSize();
    const latest = view.records.filter(isSizeTest).at(-1) ?? kept?.latest;
    const known = read || Boolean(kept);
    const value = latest ? `当前 ${valueLabel(latest)}` : known && '尚未测试';
    return listRow({ icon: 'gauge', title: OVERVIEW_TITLE, value, route: OVERVIEW });
  }

  return {
    load,
    entryMarkup,
    renderOverview: whenLoaded(() => overviewPage(view)),
    renderResult: whenLoaded(() => resultPage(getState().ui.vocabularyResultId, view)),
    renderRun,
    pause: runner.pause,
    syncTimer: (/** @type {boolean} */ visible) => runner.syncTimer(visible && getState().route === RUN),

    handleClick: delegate({
      '[data-start-vocabulary-test]': start,
      '[data-resume-vocabulary-test]': resume,
      '[data-vst-option]': ({ dataset }) => runner.answer('answered', dataset.vstOption),
      '[data-vocabulary-record]': ({ dataset }) => showRecord(dataset.vocabularyRecord),
      '[data-action="vst-unknown"]': () => runner.answer('unknown'),
      '[data-action="submit-vlt-cluster"]': () => runner.answer('answered'),
      '[data-action="retry-vocabulary-advance"]': runner.advance,
      '[data-action="retry-vocabulary-tests"]': repainting(render)(() => load(true)),
      '[data-action="back-to-vocabulary-size"]': () => returnTo(OVERVIEW),
    }),
    handleChange: delegate({
      '[data-vlt-target]': ({ dataset, value }) => runner.updateDraft(dataset.vltTarget, value),
    }),

    /** @param {{ from: string, to: string }} step */
    followNavigation({ from, to }) {
      if (from === to) return;
      if (from === RUN) runner.leaveRun();
      if (to === OVERVIEW) load(true);
    },

    reset() {
      runner.invalidateRequests();
      loads.invalidate();
      view = emptyView();
    },
  };
}
