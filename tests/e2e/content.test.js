// The written content, as the finished app shows it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openLibrary } from './articles/steps.js';
import { pageCount, launchTeacher } from './printing/steps.js';
import { seededRandom } from '../../web/study/engine/random.js';
import { launchApp } from './support/index.js';

const GUIDE_WORDS = 50;
/** A failure names its seed; setting this to it draws the same words again. */
const GUIDE_SEED = process.env.LUMAQUILL_GUIDE_SEED ?? String(Date.now());

/** `count` different positions out of `length`, drawn at random from `seed`. */
function samplePositions(length, count, seed) {
  const random = seededRandom(seed);
  const chosen = new Set();
  while (chosen.size < Math.min(count, length)) chosen.add(Math.floor(random() * length));
  return [...chosen].sort((a, b) => a - b);
}

for (const code of ['zhongkao', 'gaokao', 'cet4', 'cet6', 'postgrad', 'ielts', 'toefl', 'gre']) {
  test(`words drawn at random from ${code} export as a teaching guide`, async (t) => {
    // Also shown when the page fails after the test, which no catch here would see.
    t.diagnostic(`words drawn with LUMAQUILL_GUIDE_SEED=${GUIDE_SEED}; set it to draw them again`);
    const { app } = await launchTeacher(t);
    const length = await app.page.evaluate(async (book) => {
      await LumaquillApp.library.selectWordbook(book);
      return LumaquillApp.book.words().length;
    }, code);
    const positions = samplePositions(length, GUIDE_WORDS, `${GUIDE_SEED}:${code}`);
    await app.page.evaluate(
      (book, chosen) => {
        const words = LumaquillApp.book.words();
        LumaquillApp.dictation.openCoachingExport({
          student: { name: '小明' },
          book: { code: book, name: book },
          items: chosen.map((position) => words[position]),
        });
      },
      code,
      positions,
    );
    await app.clickText('教师带背提纲');
    await app.page.waitForSelector(`.guide-entry:nth-of-type(${GUIDE_WORDS}) .guide-example`);
    await app.clickText('下载 PDF');
    assert.ok((await pageCount(await app.waitForDownload('.pdf'))) > 1);
  });
}

test('every built-in book opens without the services, and translates a sentence', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.waitForText('今日任务');
  await app.services.kill();
  await app.page.setOfflineMode(true);
  const openShelf = async () => {
    await openLibrary(app);
    await app.click('[data-article-filter="classics"]');
    await app.page.waitForSelector('[data-reader-book]');
  };
  await openShelf();
  const books = await app.page.$$eval('[data-reader-book]', (all) => all.map((b) => b.dataset.readerBook));
  assert.equal(books.length, 10);

  for (const book of books) {
    await openShelf();
    await app.click(`[data-reader-book="${book}"]`);
    await app.click('[data-article-chapter="chapter-007"]');
    await (await app.page.waitForSelector('.reader-text [data-reader-word]')).click({ count: 2 });
    await app.waitForText(/句子翻译\s+[^\p{Script=Han}]{3,}\p{Script=Han}/u, '#modal');
    await app.press('Escape');
    await app.page.waitForSelector('#modal', { hidden: true });
  }
});
