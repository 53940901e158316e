import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openFromMe, waitUntilSettled } from '../shell/steps.js';
import { waitUntil } from '../support/index.js';
import { goTo, launchLearner, openWord } from './steps.js';

const STUDY_STAR = '[data-action="study-toggle-favorite"]';

async function submitName(app, name, toast) {
  await app.type('#personalWordbookForm input', name);
  await app.press('Enter');
  await app.waitForToast(toast);
}

test('words are starred, sorted into books and taken out again, and are there without the services', async (t) => {
  const app = await launchLearner(t);
  await goTo(app, 'quick');
  await app.click('[data-action="quick-toggle-favorite"]');
  await app.waitForToast('已加入默认收藏单词本');
  const first = await openWord(app, 0);
  await app.page.waitForSelector(`${STUDY_STAR}[aria-pressed="true"]`);

  // Choosing a book moves the word out of the default one; it can then be in both.
  await app.click('[data-action="study-favorite-more"]');
  await app.clickText('＋ 新建单词本');
  await submitName(app, '收藏单词', '创建失败：已存在同名单词本');
  await submitName(app, '阅读生词', '单词本已创建');
  await app.click('[data-action="study-favorite-more"]');
  await app.waitForText(/阅读生词[\s\S]*已收藏/, '#modal .list-row:disabled');
  await app.click('#modal .list-row:enabled');
  await app.waitForToast('已加入单词本');

  const second = await openWord(app, 1);
  await app.click(`${STUDY_STAR}[aria-pressed="false"]`);
  await app.waitForToast('已加入默认收藏单词本');

  await waitUntil(() =>
    app.page.evaluate(async () => (await LumaquillApp.privateLibrary.pendingCount()) === 0),
  );
  await app.services.kill();
  await app.restart();
  await openFromMe(app, '我的收藏');
  await app.waitForText(/收藏单词\s*2 个单词 · 默认收藏[\s\S]*阅读生词\s*1 个单词/);
  await app.services.restart();
  await app.restart();
  await waitUntilSettled(app);

  await openFromMe(app, '我的收藏');
  await app.click('.wordbook-card:first-child [data-action="open-personal-wordbook"]');
  await app.clickText(`移除 ${first}`);
  await app.waitForToast('已从当前单词本移除，其他单词本仍保留');
  await app.click('[data-action="open-personal-word"]');
  await app.waitForText(second, '.item-study');
  await app.page.evaluate(() => LumaquillApp.goBack());
  await app.clickText(`移除 ${second}`);
  await app.waitForToast('已取消收藏');
  await app.waitForText('这个单词本还是空的');

  await app.page.evaluate(() => LumaquillApp.goBack());
  await app.click('.wordbook-card:last-child [data-action="open-personal-wordbook"]');
  await app.click('[data-action="personal-wordbook-actions"]');
  await app.clickText('删除单词本');
  await app.click('[data-action="delete-personal-wordbook"]');
  await app.waitForToast('单词本已删除，学习记录已保留');
  await app.waitForText('暂无收藏');
  const marks = await app.page.evaluate(() => Object.values(LumaquillApp.state.marks.words));
  assert.deepEqual(
    marks.map((mark) => mark.isFavorite),
    [false, false],
  );
});

test('a book pressed while a change arrives still opens', async (t) => {
  const app = await launchLearner(t);
  await app.page.evaluate(() => LumaquillApp.favorites.toggleFavorite(LumaquillApp.book.words()[0]));
  await openFromMe(app, '我的收藏');
  await app.waitForText('1 个单词', '.wordbook-card');
  const card = await app.page.waitForSelector('[data-action="open-personal-wordbook"]');
  const { x, y, width, height } = await card.boundingBox();
  await app.page.mouse.move(x + width / 2, y + height / 2);
  await app.page.mouse.down();
  // The new count would repaint the page under the pressed button.
  await app.page.evaluate(() => LumaquillApp.favorites.toggleFavorite(LumaquillApp.book.words()[1]));
  await app.page.mouse.up();
  await app.waitForText('导出');
  await app.waitForText('2 个单词');
});

test('a book of favourites becomes a word book, whose own entries can be favourites in turn', async (t) => {
  const app = await launchLearner(t);
  await app.page.evaluate(async () => {
    const { favorites, book } = LumaquillApp;
    await favorites.toggleFavorite(book.words()[0]);
    await favorites.toggleFavorite({ word: 'zzxqy', meaning: 'n. 甲\nv. 乙' });
  });
  await openFromMe(app, '我的收藏');
  await app.click('[data-action="open-personal-wordbook"]');
  await app.clickText('导出');
  await app.click('[data-action="create-wordbook-from-personal-wordbook"]');
  await app.click('#modal [type="submit"]');
  await app.waitForToast('词书已保存并同步');

  const items = await app.page.evaluate(async () => {
    const { cloud, userWordbooks, favorites } = LumaquillApp;
    const [book] = await cloud.getUserWordbooks('mine');
    const revision = await userWordbooks.revisions.readRevision(book.id, book.current_revision_id);
    const byType = [...revision.items].sort((a, b) => a.contentType.localeCompare(b.contentType));
    await favorites.toggleFavorite(byType[0]);
    return byType;
  });
  assert.deepEqual(
    items.map(({ contentType }) => contentType),
    ['unmatched', 'word'],
  );
  assert.equal(items[0].meaning, 'n. 甲；v. 乙');

  await goTo(app, 'favorites');
  await app.click('[data-action="open-pack-favorite"][data-favorite-key^="unmatched:"]');
  await app.page.waitForSelector(`${STUDY_STAR}[aria-pressed="true"]`);
  assert.equal(
    await app.page.evaluate(() => LumaquillApp.study.currentItem().revisionId),
    items[0].revisionId,
  );
});

test('the appendices are searched from the directory and within a table', async (t) => {
  const app = await launchLearner(t);
  await goTo(app, 'common-appendices');
  await app.type('[data-appendix-search]', 'arose');
  await app.waitForNoText('星期月份');
  await app.click('[data-appendix-id="irregular-verbs"]');
  await app.waitForText('awoken');
  await app.type('[data-appendix-search]', 'arose');
  await app.waitForText(/^arise\s+arose\s+arisen\s+\S+\s*$/, 'tbody');
});

test('a book that goes while one of its sheets is open is left for the list of books', async (t) => {
  const app = await launchLearner(t);
  await openFromMe(app, '我的收藏');
  await app.clickText('＋ 新建');
  await submitName(app, '阅读生词', '单词本已创建');
  // Opened straight from the home page, as the assistant does, so that Back would not lead to the list.
  await app.page.evaluate(() => {
    LumaquillApp.navigateTo('home');
    LumaquillApp.state.ui.personalWordbookId = LumaquillApp.favorites.view().books.at(-1).id;
    LumaquillApp.navigateTo('favorite-wordbook');
  });
  await app.click('[data-action="personal-wordbook-actions"]');
  await app.waitForText('删除单词本', '#modal');

  await app.page.evaluate(async () => {
    await LumaquillApp.privateLibrary.deletePersonalWordbook(LumaquillApp.state.ui.personalWordbookId);
    await LumaquillApp.favorites.applyFavoriteChange();
  });
  await app.page.waitForFunction(() => LumaquillApp.state.route === 'favorites');
  assert.equal(await app.page.$('#modal'), null);
  await app.page.evaluate(() => LumaquillApp.goBack());
  await app.page.waitForFunction(() => LumaquillApp.state.route === 'home');
});
