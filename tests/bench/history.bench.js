// How the figures grow with a learner's history: the same steps with 100 and with 10,000 records, side by side.
import { waitUntilSettled } from '../e2e/shell/steps.js';
import { answer, nextQuestion, planDay } from '../e2e/study/steps.js';
import { seedHistory } from '../e2e/support/history.js';
import { HOST_PROGRAM, HostProcess } from '../e2e/support/host.js';
import { launchApp, onCleanup, waitUntil } from '../e2e/support/index.js';
import { timeAnswer } from './support/answers.js';
import { median, medians, memoryMiB, printFigure, scoped } from './support/index.js';

const FEW = 100;
const MANY = 10_000;
/** Reviews due today, the same number for both, so that the review list is of one length. */
const DUE = 30;
const STARTS = 7;
const TIMED_ANSWERS = 60;
const ANSWERS = 500;
const OPENINGS = 5;
const MOST_START_RATIO = 1.2;
const MOST_RATIO = 1.5;

/** A start until `first_interactive`, and until the learner's records have been read. */
function measureStart(environment) {
  return scoped(async (t) => {
    const started = Date.now();
    const host = new HostProcess(HOST_PROGRAM, environment);
    onCleanup(t, () => host.stop('SIGTERM'));
    const page = await host.connect();
    const readMarks = () => {
      const at = (name) => performance.timeOrigin + (performance.getEntriesByName(name)[0]?.startTime ?? NaN);
      const done = performance.getEntriesByName('first_interactive').length > 0;
      return done && performance.getEntriesByName('local_learning_hydrated').length > 0
        ? [at('first_interactive'), at('local_learning_hydrated')]
        : null;
    };
    const [interactive, hydrated] = await waitUntil(
      () => page.evaluate(readMarks).catch(() => null),
      'the page to respond',
    );
    await waitUntilSettled({ page });
    return { interactiveMs: interactive - started, hydratedMs: hydrated - started };
  });
}

/** From a click on the statistics tab until the page has been drawn. */
function openStatistics(app) {
  return app.page.evaluate(async () => {
    LumaquillApp.navigateTo('home');
    await new Promise((resolve) => setTimeout(resolve, 250));
    const clicked = performance.now();
    document.querySelector('.nav-item[data-route="stats"]').click();
    while (
      LumaquillApp.state.route !== 'stats' ||
      !LumaquillApp.root.querySelector('[data-route="diagnosis"]')
    ) {
      await new Promise(requestAnimationFrame);
    }
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - clicked;
  });
}

/** From a click on "复习" until its first question has been drawn. */
async function openReviews(app) {
  const milliseconds = await app.page.evaluate(async () => {
    LumaquillApp.state.study.session = null;
    LumaquillApp.navigateTo('home');
    await new Promise((resolve) => setTimeout(resolve, 250));
    const clicked = performance.now();
    document.querySelector('[data-home-study="review"]').click();
    while (!document.querySelector('.study-question')) await new Promise(requestAnimationFrame);
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return performance.now() - clicked;
  });
  await app.clickText('返回');
  return milliseconds;
}

/** The periodic meeting with the server: what changed downloaded and merged, what is waiting sent. */
function syncOnce(app) {
  return app.page.evaluate(async () => {
    const started = performance.now();
    await LumaquillApp.session.refreshCloudProfileIfNeeded({ forceRequest: true });
    return performance.now() - started;
  });
}

/**
 * Takes `count` samples of `measure` from each app, taking turns, so that both see the same load.
 * @template T
 * @param {import('../e2e/support/app.js').App[]} apps
 * @param {number} count
 * @param {(app: import('../e2e/support/app.js').App, sample: number) => Promise<T>} measure
 * @returns {Promise<T[][]>}
 */
async function inTurns(apps, count, measure) {
  const samples = apps.map(() => []);
  for (let sample = 0; sample < count; sample++) {
    for (const [index, app] of apps.entries()) samples[index].push(await measure(app, sample));
  }
  return samples;
}

/** Everything but the start, on both learners at once, taking turns. */
async function measureUse(apps) {
  for (const app of apps) {
    await app.start();
    await waitUntilSettled(app);
    await planDay(app, 300);
  }
  const statistics = await inTurns(apps, OPENINGS, openStatistics);
  const reviews = await inTurns(apps, OPENINGS, openReviews);

  for (const app of apps) {
    // The debugger would keep a copy of every response.
    await app.page._client().send('Network.disable');
    await app.click('[data-home-study="new"]');
  }
  const answers = await inTurns(apps, TIMED_ANSWERS, (app, count) => timeAnswer(app, count % 5 > 0));
  await inTurns(apps, ANSWERS - TIMED_ANSWERS, async (app, count) => {
    await answer(app, await nextQuestion(app), { correct: count % 5 > 0 });
  });
  // Last, so that the seeded records are older than the overlap of an ordinary download.
  const syncs = await inTurns(apps, OPENINGS, syncOnce);
  return Promise.all(
    apps.map(async (app, index) => {
      const debugging = await app.page.createCDPSession();
      await debugging.send('HeapProfiler.collectGarbage');
      return {
        statisticsMs: median(statistics[index]),
        reviewsMs: median(reviews[index]),
        syncMs: median(syncs[index]),
        feedbackMs: answers[index].sort((a, b) => a - b)[Math.floor(TIMED_ANSWERS * 0.95) - 1],
        memoryMiB: memoryMiB(app.host.child.pid, 'Anonymous'),
      };
    }),
  );
}

await scoped(async (t) => {
  const learners = [];
  for (const records of [FEW, MANY]) {
    const app = await launchApp(t, { role: 'user' });
    await waitUntilSettled(app);
    await seedHistory(app, records, { due: DUE });
    await app.quit();
    learners.push(app);
  }

  const starts = await inTurns(learners, STARTS, (app) => measureStart(app.environment));
  const [few, many] = [medians(starts[0]), medians(starts[1])];
  const spread = (samples, key) => {
    const values = samples.map((sample) => sample[key]).sort((a, b) => a - b);
    return `${Math.round(values[0])}–${Math.round(values.at(-1))}`;
  };
  console.log(
    `Starts to first_interactive, ${FEW}: ${spread(starts[0], 'interactiveMs')} ms; ${MANY}: ${spread(starts[1], 'interactiveMs')} ms`,
  );
  printFigure(`Start to first_interactive, ${FEW} records`, few.interactiveMs, 'ms');
  printFigure(`Start to first_interactive, ${MANY.toLocaleString('en')} records`, many.interactiveMs, 'ms');
  printFigure('  against 100 records', many.interactiveMs / few.interactiveMs, '×', {
    atMost: MOST_START_RATIO,
  });
  printFigure(`Start to the records read, ${FEW} records`, few.hydratedMs, 'ms');
  printFigure(`Start to the records read, ${MANY.toLocaleString('en')} records`, many.hydratedMs, 'ms');
  // Behind the first screen, so without a goal of its own; a click that needs the records waits for them.
  printFigure('  against 100 records', many.hydratedMs / few.hydratedMs, '×');

  const uses = await measureUse(learners);
  for (const app of learners) await app.quit();
  const figures = [
    ['Click to feedback, 95th percentile', 'feedbackMs', 'ms'],
    ['Opening the statistics page', 'statisticsMs', 'ms'],
    ["Opening the day's reviews", 'reviewsMs', 'ms'],
    ['A sync: download, merge and upload', 'syncMs', 'ms'],
    [`Memory after ${ANSWERS} answers`, 'memoryMiB', 'MiB'],
  ];
  for (const [name, key, unit] of figures) {
    printFigure(`${name}, ${FEW} records`, uses[0][key], unit);
    printFigure(`${name}, ${MANY.toLocaleString('en')} records`, uses[1][key], unit);
    printFigure('  against 100 records', uses[1][key] / uses[0][key], '×', { atMost: MOST_RATIO });
  }
});
