// The first download of a long history, and whether the learner can go on answering during it.
import { randomUUID } from 'node:crypto';
import { chunks } from '../../web/lib/values.js';
import { launchSettled } from '../e2e/shell/steps.js';
import { nextQuestion } from '../e2e/study/steps.js';
import { medians, printFigure, scoped } from './support/index.js';

const RECORDS = 10_000;
const RUNS = 3;

function historyOf(user) {
  const time = new Date(Date.now() - 30 * 86_400_000).toISOString();
  return Array.from({ length: RECORDS }, (_, number) => ({
    user_id: user.id,
    word_id: randomUUID(),
    word_key: `word${number}`,
    day0_pass1_completed: true,
    day0_pass2_completed: true,
    day0_pass3_completed: true,
    mastery_stage: 'consolidating',
    scheduler_schema_version: 6,
    first_studied_at: time,
    last_reviewed_at: time,
    next_due_at: '2099-01-01T00:00:00Z',
    client_state_updated_at: time,
  }));
}

/** Runs in the page. Answers wrongly, which stays on the question, as soon as the merge is under way. */
async function downloadWhileAnswering(wrongOptionId) {
  const app = LumaquillApp;
  const frame = () => new Promise(requestAnimationFrame);
  const figures = { longestTaskMs: 0 };
  new PerformanceObserver((tasks) => {
    figures.longestTaskMs = Math.max(
      figures.longestTaskMs,
      ...tasks.getEntries().map(({ duration }) => duration),
    );
  }).observe({ entryTypes: ['longtask'] });

  const started = performance.now();
  app.sync.merged.add(() => (figures.mergedMs ??= performance.now() - started));
  const refresh = app.session.refreshCloudProfile(true, { forceFullSync: true });
  while (!Object.keys(app.state.progress).length) await frame();

  const clicked = performance.now();
  document.querySelector(`[data-study-option="${wrongOptionId}"]`).click();
  while (!document.querySelector('.study-question.is-answered')) await frame();
  figures.feedbackMs = performance.now() - clicked;
  await refresh;
  return { ...figures, storedMs: performance.now() - started };
}

async function measure(t) {
  const app = await launchSettled(t);
  for (const body of chunks(historyOf(app.user), 1000)) {
    await app.services.call('/rest/v1/user_word_progress', { user: app.user, body });
  }
  await app.click('[data-home-study="new"]');
  const { options, wrong } = await nextQuestion(app);
  return app.page.evaluate(downloadWhileAnswering, options[wrong].wordId);
}

const samples = [];
while (samples.length < RUNS) samples.push(await scoped(measure));
const { mergedMs, storedMs, feedbackMs, longestTaskMs } = medians(samples);
printFigure('First download of 10,000 records, merged', mergedMs, 'ms', { atMost: 3000 });
printFigure('The same, stored and the refresh ended', storedMs, 'ms');
printFigure('Feedback on an answer during the merge', feedbackMs, 'ms', { atMost: 100 });
printFigure('Longest task meanwhile (0: none over 50 ms)', longestTaskMs, 'ms');
