// From the click on a chapter of 10,000 words until its text has been painted.
import { launchSettled } from '../e2e/shell/steps.js';
import { median, printFigure, scoped } from './support/index.js';

const CHAPTERS = 7;
const MOST_MS = 500;
/** Ten words. */
const SENTENCE = {
  en: 'The old keeper climbed the narrow stairs before every storm.',
  zh: '每次暴风雨前，老看守都会爬上窄窄的楼梯。',
};

function longText(sentence, separator) {
  const chapter = `${Array(5).fill(sentence).join(separator)}\n`.repeat(200);
  return Array.from({ length: CHAPTERS }, (_, index) => `## Part ${index + 1}\n${chapter}`).join('');
}

async function openChapter(index) {
  const started = performance.now();
  document.querySelectorAll('[data-article-chapter]')[index].click();
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const milliseconds = performance.now() - started;
  if (document.querySelectorAll('[data-reader-word]').length !== 10_000)
    throw new Error('The chapter is not shown');
  LumaquillApp.goBack();
  return milliseconds;
}

const times = await scoped(async (t) => {
  const app = await launchSettled(t);
  const input = {
    title: 'Long',
    content: longText(SENTENCE.en, ' '),
    translation: longText(SENTENCE.zh, ''),
  };
  await app.page.evaluate(async (text) => {
    const { createService, open } = LumaquillApp.articles;
    open((await createService().import({ ...text, operationId: crypto.randomUUID() })).articleId);
  }, input);

  const samples = [];
  for (let index = 0; index < CHAPTERS; index += 1) {
    await app.waitForText('目录');
    samples.push(await app.page.evaluate(openChapter, index));
  }
  return samples;
});

printFigure('A 10,000-word chapter opens, first time', times[0], 'ms', { atMost: MOST_MS });
printFigure('A 10,000-word chapter opens, median', median(times), 'ms', { atMost: MOST_MS });
