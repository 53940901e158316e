// Usage: node content/build/main.js [output folder]
import { ContentError } from './content-error.js';
import { runSteps } from './runner.js';

try {
  await runSteps({
    stepsFolder: 'content/build/steps',
    outputFolder: process.argv[2] ?? 'build/content',
    log: (message) => console.log(`content: ${message}`),
  });
} catch (error) {
  if (!(error instanceof ContentError)) throw error;
  console.error(error.message);
  process.exitCode = 1;
}
