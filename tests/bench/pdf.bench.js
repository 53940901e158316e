// From the click to the file, for the largest paper and for a word list as long.
import { launchLearner } from '../e2e/collections/steps.js';
import { EXPORT_PDF, field, pageCount } from '../e2e/printing/steps.js';
import { printFigure, scoped } from './support/index.js';

const ITEMS = 500;
const TARGET_SECONDS = 15;

await scoped(async (t) => {
  const app = await launchLearner(t);
  await app.page.evaluate((count) => {
    const items = LumaquillApp.book.words().slice(0, count);
    LumaquillApp.dictation.openCoachingExport({
      student: { name: '学生' },
      book: { code: 'list', name: '词书' },
      items,
    });
  }, ITEMS);

  async function measure(name, file) {
    const began = performance.now();
    await app.click(EXPORT_PDF);
    const pdf = await app.waitForDownload(file);
    const seconds = (performance.now() - began) / 1000;
    printFigure(`${name} of ${ITEMS} items, ${await pageCount(pdf)} pages`, seconds, 's', {
      atMost: TARGET_SECONDS,
    });
  }

  await app.page.select(field('direction'), 'zh_to_en');
  await measure('online paper', '_dictation_');
  await app.clickText('带答案词表');
  await measure('word list', '_list_');
});
