import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startAiProvider, translating } from '../../services/ai-provider.js';
import { HOSTILE_NAME, launchSettled } from '../shell/steps.js';
import { signIn, waitUntil } from '../support/index.js';
import { doubleClick, openBookChapter, pasteArticle, pointOf, storedArticles } from './steps.js';

const closeSheet = (app) => app.press('Escape');

test('a pasted article is read with lookups, translations and speech', async (t) => {
  const app = await launchSettled(t);
  const provider = await startAiProvider(t);
  await provider.configure(app.services);
  provider.always(translating());
  await pasteArticle(app, {
    title: HOSTILE_NAME,
    english: `The garden was quiet. A rabbit waited.\nNobody came. See ${HOSTILE_NAME}. ${'The day went on. '.repeat(40)}`,
    chinese: '花园很安静。一只兔子在等。\n没有人来，只有一段标记。',
  });
  assert.ok((await app.text('.reader-text')).includes(HOSTILE_NAME));

  await app.page.mouse.click(...(await pointOf(app, 'garden')));
  await app.waitForText('花园', '[data-modal-kind="example-word-lookup"]');
  await closeSheet(app);

  await doubleClick(app, 'rabbit');
  await app.waitForText(/句子翻译\s+A rabbit waited\.\s+一只兔子在等。/, '#modal');
  await closeSheet(app);

  await app.page.mouse.move(...(await pointOf(app, 'rabbit')));
  await app.page.mouse.down();
  await app.waitForText(/段落翻译.*花园很安静。一只兔子在等。/s, '#modal');
  await app.page.mouse.up();
  await closeSheet(app);

  await app.page.focus('.reader-text');
  await app.page.keyboard.press('ArrowRight');
  await app.page.keyboard.down('Shift');
  await app.page.keyboard.press('Enter');
  await app.page.keyboard.up('Shift');
  await app.waitForText(/句子翻译\s+The garden was quiet\.\s+花园很安静。/, '#modal');
  await closeSheet(app);

  await doubleClick(app, 'Nobody');
  await app.clickText('AI翻译（2词）');
  await app.waitForText('译：Nobody came.', '#modal');
  await closeSheet(app);
  assert.equal((await storedArticles(app))[0].sentenceTranslations.p1s0.zh, '译：Nobody came.');

  await app.page.evaluate(() => {
    const text = document.querySelector('.reader-text');
    const note = () => globalThis.spoken.add(text.querySelector('[data-reader-word].is-spoken')?.textContent);
    globalThis.spoken = new Set();
    new MutationObserver(note).observe(text, { subtree: true, attributeFilter: ['class'] });
  });
  await app.clickText('朗读全文');
  await app.page.waitForFunction(() => ['garden', 'rabbit'].every((word) => globalThis.spoken.has(word)));
  await app.clickText('停止朗读');
  await app.page.waitForSelector('.is-spoken', { hidden: true });

  await app.click('[data-article-delete]');
  await app.click('[data-action="article-confirm"]');
  await app.waitForText('还没有文章记录');
  assert.deepEqual(await app.dialogs(), []);
});

test('a chapter that is marked offline shows as read on another device, until the account is deleted', async (t) => {
  const app = await launchSettled(t);
  const { services, user } = app;
  const marks = () => services.call('/rest/v1/article_reading_progress', { user, method: 'GET' });
  await openBookChapter(app, 'tom-sawyer', 'chapter-001');
  await app.clickText('下一章');
  await app.waitForText('2/7', '.article-heading');
  assert.equal(await app.page.evaluate(() => scrollY), 0);

  await app.page.setOfflineMode(true);
  await app.clickText('已经阅读');
  await app.waitForText('已读', '.article-mark');
  assert.deepEqual(await marks(), []);
  await app.page.setOfflineMode(false);
  await app.page.evaluate(() => dispatchEvent(new Event('online')));
  await waitUntil(async () => (await marks()).length > 0, 'the mark to be sent');

  await app.click('#desktopBackButton');
  await app.waitForText('改写自 The Adventures of Tom Sawyer', '.article-credit');
  await app.click('#desktopBackButton');
  await app.page.waitForSelector('[data-reader-book]');

  const other = await launchSettled(t, { services, user: await signIn(services, user) });
  await openBookChapter(other, 'tom-sawyer', 'chapter-002');
  await other.waitForText('已读', '.article-mark');

  await other.page.evaluate((ownerId) => LumaquillApp.on.accountDeleted.settle(ownerId), user.id);
  await other.page.setOfflineMode(true);
  await openBookChapter(other, 'tom-sawyer', 'chapter-002');
  await other.page.waitForSelector('[data-action="article-mark-read"]:enabled');
});

test('the arrow keys walk the words from the first in view, also far into a long text', async (t) => {
  const app = await launchSettled(t);
  const sentence = 'The old keeper climbed the narrow stairs before every storm.';
  const content = `${Array(5).fill(sentence).join(' ')}\n`.repeat(100);
  await app.page.evaluate(async (text) => {
    const { createService, open } = LumaquillApp.articles;
    open(
      (await createService().import({ title: 'Stairs', content: text, operationId: crypto.randomUUID() }))
        .articleId,
    );
  }, content);
  await app.page.waitForSelector('.reader-text.is-long');

  const focused = () =>
    app.page.evaluate(() => {
      const word = document.activeElement;
      const { top, bottom } = word.getBoundingClientRect();
      const index = [...document.querySelectorAll('[data-reader-word]')].indexOf(word);
      return { index, text: word.textContent, inView: top > 0 && bottom < innerHeight };
    });
  await app.page.evaluate(() => {
    document.querySelectorAll('[data-reader-word]')[3000].scrollIntoView({ block: 'center' });
    document.querySelector('.reader-text').focus();
  });
  await app.page.keyboard.press('ArrowRight');
  const first = await focused();
  assert.ok(first.inView && first.index > 2000, JSON.stringify(first));
  await app.page.keyboard.press('ArrowRight');
  await app.page.keyboard.press('ArrowRight');
  await app.page.keyboard.press('ArrowLeft');
  const next = await focused();
  assert.equal(next.index, first.index + 1);

  await app.page.keyboard.press('Enter');
  await app.waitForText(next.text, '[data-modal-kind="example-word-lookup"]');
});
