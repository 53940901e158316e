// A signed-in learner's start, until the page responds, against the bare engine's first paint.
import { waitUntilSettled } from '../e2e/shell/steps.js';
import { HOST_PROGRAM, HostProcess } from '../e2e/support/host.js';
import { launchApp, onCleanup, waitUntil } from '../e2e/support/index.js';
import { EMPTY_WINDOW, measureStart, medians, memoryMiB, printFigure, scoped } from './support/index.js';

const RUNS = 11;
const MOST_TIME_RATIO = 2;
const MOST_MEMORY_RATIO = 1.5;
/** The page's own start-up marks, which say where the time goes. */
const STAGES = {
  app_process_start: 'the first statement of app.js',
  cached_home_frame: 'the cached home frame',
  first_frame: 'the first frame',
  local_learning_hydrated: "the learner's records read, behind it",
};

/**
 * The memory is taken once the first meeting with the server is over too. The debugger attaches as soon as it
 * listens, while the scripts load; a start to which it attached only after `first_interactive` took as long.
 */
function measureSignedInStart(environment) {
  return scoped(async (t) => {
    const started = Date.now();
    const host = new HostProcess(HOST_PROGRAM, environment);
    onCleanup(t, () => host.stop('SIGTERM'));
    const page = await host.connect();
    const readMarks = (names) =>
      performance.getEntriesByName('first_interactive').length
        ? names.map(
            (name) => performance.timeOrigin + (performance.getEntriesByName(name)[0]?.startTime ?? NaN),
          )
        : null;
    const [interactive] = await waitUntil(
      () => page.evaluate(readMarks, ['first_interactive']).catch(() => null),
      'the page to respond',
    );
    await waitUntilSettled({ page });
    // The records are read after the first screen answers.
    const stages = await page.evaluate(readMarks, Object.keys(STAGES));
    return {
      interactiveMs: interactive - started,
      memoryMiB: memoryMiB(host.child.pid),
      ...Object.fromEntries(Object.keys(STAGES).map((name, index) => [name, stages[index] - started])),
    };
  });
}

const [empty, signedIn] = await scoped(async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await waitUntilSettled(app);
  await app.quit();
  const samples = [[], []];
  for (let run = 0; run < RUNS; run++) {
    samples[0].push(await measureStart(EMPTY_WINDOW, app.environment));
    samples[1].push(await measureSignedInStart(app.environment));
  }
  return samples.map(medians);
});

printFigure('Empty window, first paint', empty.firstPaintMs, 'ms');
printFigure('Signed in, process start to first_interactive', signedIn.interactiveMs, 'ms');
printFigure('  against the empty window', signedIn.interactiveMs / empty.firstPaintMs, 'x', {
  atMost: MOST_TIME_RATIO,
});
for (const [name, stage] of Object.entries(STAGES))
  printFigure(`  of which to ${stage}`, signedIn[name], 'ms');
printFigure('Empty window, memory', empty.memoryMiB, 'MiB');
printFigure('Signed in, memory of all processes', signedIn.memoryMiB, 'MiB');
printFigure('  against the empty window', signedIn.memoryMiB / empty.memoryMiB, 'x', {
  atMost: MOST_MEMORY_RATIO,
});
