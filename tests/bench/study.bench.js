// The study screen for a learner of some years: answering, opening a book, memory, and start-up.
import { answer, nextQuestion, planDay } from '../e2e/study/steps.js';
import { HOST_PROGRAM, HostProcess } from '../e2e/support/host.js';
import { launchApp, waitUntil } from '../e2e/support/index.js';
import { timeAnswer } from './support/answers.js';
import { measureEmptyWindow, medians, memoryMiB, printFigure, scoped } from './support/index.js';

const TIMED_ANSWERS = 100;
const STARTS = 5;

/** Gives the learner this many reviewed words from the books that they are not studying. */
async function launchLearner(t, records) {
  const app = await launchApp(t, { role: 'user' });
  await planDay(app, 300);
  await app.page.evaluate(async (count) => {
    const { cloud, book, state, learning } = LumaquillApp;
    const rows = (
      await Promise.all(
        ['gre', 'toefl', 'cet6', 'postgrad'].map((code) => cloud.getWordbookEntries(code, 'smart')),
      )
    ).flat();
    const ids = new Set([
      ...rows.map((row) => row.word_id).filter((id) => !book.itemByIdentity(`word:${id}`)),
      ...book
        .words()
        .map(({ id }) => id)
        .reverse(),
    ]);
    const day = 86_400_000;
    [...ids].slice(0, count).forEach((wordId, index) => {
      const reviewedAt = Date.now() - (2 + (index % 28)) * day;
      const record = LumaquillLearningEngine.completeInitialLearning({ wordId }, reviewedAt - 60 * day);
      const reviewed = {
        reviewStage: 4,
        actualReviewedAt: reviewedAt,
        lastReviewed: reviewedAt,
        nextDue: reviewedAt + 30 * day,
      };
      state.progress[`id:${wordId}`] = { ...record, ...reviewed };
    });
    await learning.persistNativeProgressSnapshot();
  }, records);
  return app;
}

async function answerPercentile95(app) {
  await app.click('[data-home-study="new"]');
  const times = [];
  while (times.length < TIMED_ANSWERS) times.push(await timeAnswer(app, times.length % 5 > 0));
  return times.sort((a, b) => a - b)[Math.floor(TIMED_ANSWERS * 0.95) - 1];
}

async function settledMemory(app) {
  const debugging = await app.page.createCDPSession();
  await debugging.send('HeapProfiler.collectGarbage');
  return memoryMiB(app.host.child.pid, 'Anonymous');
}

async function measureStart(environment) {
  const started = Date.now();
  const host = new HostProcess(HOST_PROGRAM, environment);
  const page = await host.connect();
  const readMark = () =>
    performance.timeOrigin + performance.getEntriesByName('first_interactive')[0]?.startTime;
  const interactive = await waitUntil(() => page.evaluate(readMark).catch(() => null), 'first_interactive');
  const sample = { interactiveMs: interactive - started, memoryMiB: memoryMiB(host.child.pid) };
  await host.stop('SIGTERM');
  return sample;
}

const few = await scoped(async (t) => answerPercentile95(await launchLearner(t, 100)));
printFigure('Click to feedback, 100 records, 95th percentile', few, 'ms');

await scoped(async (t) => {
  const app = await launchLearner(t, 10_000);
  const many = await answerPercentile95(app);
  printFigure('Click to feedback, 10,000 records, 95th percentile', many, 'ms', { atMost: 50 });
  printFigure('  against 100 records', many / few, '×', { atMost: 1.5 });

  await app.clickText('返回');
  await app.quit();
  const starts = [];
  while (starts.length < STARTS) starts.push(await measureStart(app.environment));
  const [start, empty] = [medians(starts), await measureEmptyWindow(STARTS)];
  printFigure('Start to interactive, 10,000 records', start.interactiveMs, 'ms', {
    atMost: 2.5 * empty.firstPaintMs,
  });
  printFigure('Memory at that moment', start.memoryMiB, 'MiB', { atMost: 2 * empty.memoryMiB });
});

await scoped(async (t) => {
  const app = await launchLearner(t, 0);
  const opening = await app.page.evaluate(async () => {
    const started = performance.now();
    await LumaquillApp.library.selectWordbook('cet4');
    await new Promise(requestAnimationFrame);
    return performance.now() - started;
  });
  printFigure('Opening a book of 5,000 words for the first time', opening, 'ms', { atMost: 1000 });

  // The debugger would keep a copy of every response.
  await app.page._client().send('Network.disable');
  await app.page.evaluate(() => LumaquillApp.study.beginStudySession('new'));
  const memory = [];
  for (let count = 1; count <= 500; count++) {
    await answer(app, await nextQuestion(app), { correct: count % 5 > 0 });
    if (count === 50 || count === 500) memory.push(await settledMemory(app));
  }
  printFigure('Memory after 50 answers', memory[0], 'MiB');
  printFigure('Memory added by 500 answers', (memory[1] / memory[0] - 1) * 100, '%', { atMost: 15 });
});
