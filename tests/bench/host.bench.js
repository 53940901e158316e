// What the host's own start-up costs: its shell around a one-line page, against the bare engine.
import { homeEnvironment, PROBE_PROGRAM } from '../e2e/support/host.js';
import { temporaryDirectory } from '../e2e/support/index.js';
import { EMPTY_WINDOW, measureStart, medians, printFigure, scoped } from './support/index.js';

const RUNS = 15;
const MOST_ADDED_PERCENT = 25;

const [empty, host] = await scoped(async (t) => {
  const environment = homeEnvironment(temporaryDirectory(t));
  const samples = [[], []];
  // They take turns, so that a change in the machine's load meets both.
  for (let run = 0; run < RUNS; run++) {
    samples[0].push(await measureStart(EMPTY_WINDOW, environment));
    samples[1].push(await measureStart(PROBE_PROGRAM, environment));
  }
  return samples.map(medians);
});

printFigure('Empty window, first paint', empty.firstPaintMs, 'ms');
printFigure('Empty window, memory', empty.memoryMiB, 'MiB');
printFigure('Host with a one-line page, first paint', host.firstPaintMs, 'ms');
printFigure('Host with a one-line page, memory', host.memoryMiB, 'MiB');
printFigure('Start-up added by the host', (host.firstPaintMs / empty.firstPaintMs - 1) * 100, '%', {
  atMost: MOST_ADDED_PERCENT,
});
