import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp, waitUntil } from '../support/index.js';

const DAY = 86_400_000;
const firstWord = (app) => app.text('.quick-row strong');

test('a chosen book is screened, and opens with its marks after a restart without the services', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.click('[data-route="books"]');
  await app.click('[data-select-book="zhongkao"]');
  await app.waitForText(/全部 · \d+ 单词/);
  const known = await firstWord(app);
  await app.click('[data-action="quick-toggle-master"]');
  await app.waitForToast('已掌握，不再安排学习或复习');

  await app.type('[data-quick-page-input]', '9999');
  await app.press('Enter');
  await app.page.waitForSelector('[data-quick-page]:last-of-type:disabled');
  const lastPage = await app.page.$eval('[data-quick-page-input]', (field) => field.value);
  await app.type('[data-quick-page-input]', 'abc');
  await app.press('Enter');
  await app.page.waitForFunction(
    (page) => document.querySelector('[data-quick-page-input]').value === page,
    {},
    lastPage,
  );

  await app.quit();
  await app.services.stop();
  await app.start();
  await app.waitForText('中考词汇');
  await app.waitForText('已掌握 1');
  await app.page.waitForFunction(() => LumaquillApp.library.isReady() && !LumaquillApp.startup.isPending());
  assert.ok(
    !(await app.page.evaluate(() => LumaquillApp.plan.todayNewWords().map(({ word }) => word))).includes(
      known,
    ),
  );

  await app.click('[data-route="books"]');
  await app.clickText('更新缓存');
  await app.waitForText('离线查看 · 已缓存');
});

test('old due words wait in the backlog, with content from another book, until the window takes them in', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.waitForText('今日任务');
  await app.page.evaluate(
    async (longAgo) => {
      const [row] = await LumaquillApp.cloud.getPhraseBookEntries('phrase_cet4_core');
      const record = LumaquillLearningEngine.completeInitialLearning({ phraseId: row.phrase_id }, longAgo);
      LumaquillApp.state.progress[`phrase:${row.phrase_id}`] = {
        ...record,
        wrongCount: 2,
        lastAttemptAt: longAgo,
      };
      LumaquillApp.render();
    },
    Date.now() - 70 * DAY,
  );

  await app.click('[data-route="review-backlog"]');
  await app.waitForText('1 个范围外的到期词');
  await app.waitForNoText('词条资料待加载');
  await app.clickText('开始复习');
  await app.page.waitForSelector('[data-study-option]');
  await app.clickText('返回');
  await app.clickText('调整范围');
  await app.clickText('不限制');
  await app.waitForText('0 个范围外的到期词');

  await app.clickText('返回');
  await app.waitForText('逾期 1');
  await app.click('[data-route="weak-words"]');
  await app.waitForText('错 2 次 · 连对 0/3 移出');
  await app.clickText('开始加强');
  await app.page.waitForSelector('[data-study-option]');
});

test("a mastered mark is cleared to exactly the schedule before it, and today's target can be changed", async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.click('[data-action="daily-target"]');
  await app.type('[name="target"]', '7');
  await app.press('Enter');
  await app.waitForText(/今日新词\s*0\s*\/7/);

  const [before, after] = await app.page.evaluate(() => {
    const { book, marks, progress, state } = LumaquillApp;
    const [item] = book.words();
    state.progress[`id:${item.id}`] = LumaquillLearningEngine.completeInitialLearning({ wordId: item.id });
    const schedule = () =>
      ['reviewStage', 'nextDue', 'masteryStage'].map((name) => progress.progressFor(item)[name]);
    const unmarked = schedule();
    for (const mastered of [true, true, false]) marks.toggleManualMaster(item, mastered);
    return [unmarked, schedule()];
  });
  assert.deepEqual(after, before);
});

test('the largest book is cached for start-up, and gives way when the stored state needs the room', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.click('[data-route="books"]');
  const largest = await app.page.evaluate(() => {
    const size = (book) => book.unique_count ?? book.source_count;
    return [...LumaquillApp.catalog.books('word')].sort((a, b) => size(b) - size(a))[0].code;
  });
  await app.click(`[data-select-book="${largest}"]`);
  await app.waitForText(/全部 · \d+ 单词/);
  const cached = () => app.page.evaluate(() => localStorage.getItem('lumaquill_vocab_cache_v1')?.length ?? 0);
  await waitUntil(async () => (await cached()) > 0, 'the cached book');

  const stored = await app.page.evaluate(() => {
    for (let size = 1 << 22, index = 0; size >= 1; index += 1) {
      try {
        localStorage.setItem(`filler-${index}`, 'x'.repeat(size));
      } catch {
        size >>= 1;
      }
    }
    LumaquillApp.state.settings.extraBatch = 77;
    LumaquillApp.state.settings.longerThanBefore = 'x'.repeat(1000);
    LumaquillApp.saveState();
    return JSON.parse(localStorage.getItem('lumaquill_state')).settings.extraBatch;
  });
  assert.equal(stored, 77);
  assert.equal(await cached(), 0);
});
