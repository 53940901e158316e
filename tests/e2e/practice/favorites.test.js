import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answer, finishQueue, nextQuestion, planDay } from '../study/steps.js';
import { launchApp, waitUntil } from '../support/index.js';

async function practise(app) {
  await planDay(app, 5);
  await app.page.evaluate(() => LumaquillApp.navigateTo('favorites'));
  await app.click('[data-action="open-personal-wordbook"]');
  await app.clickText('练习');
  return nextQuestion(app);
}

async function starWordAndPhrase() {
  const { cloud, catalog, book, favorites } = LumaquillApp;
  const [row] = await cloud.getStudyCandidateItems('phrase', catalog.books('phrase')[0].code, 1);
  const phrase = {
    phraseId: row.phrase_id,
    phraseKey: row.phrase_key,
    word: row.display,
    meaning: row.meaning_zh,
  };
  await favorites.toggleFavorite(book.words()[0]);
  await favorites.toggleFavorite(phrase);
  await LumaquillApp.privateLibrary.flush();
  return row.phrase_id;
}

async function savedCursor() {
  const { privateLibrary, state } = LumaquillApp;
  const saved = await privateLibrary.getFavoritePractice(state.ui.personalWordbookId);
  return !saved.dirty && saved.state?.session.cursor;
}

test('favourites are practised apart from the schedule, and a second device takes the practice over', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await planDay(app, 5);
  const phraseId = await app.page.evaluate(starWordAndPhrase);
  const first = await practise(app);
  assert.equal(first.options.length, 4);
  await answer(app, first, { correct: false });
  const open = await nextQuestion(app);
  await waitUntil(async () => (await app.page.evaluate(savedCursor)) === 1, 'the save');

  const second = await launchApp(t, { services: app.services, user: app.user });
  let question = await practise(second);
  assert.deepEqual(question.options, open.options);
  while (question.id !== phraseId) {
    await answer(second, question);
    question = await nextQuestion(second);
  }
  await second.page.waitForSelector('.star[aria-pressed="true"]');
  await second.clickText('掌握');
  await second.waitForToast('已掌握');
  await finishQueue(second);
  await second.waitForText(/练习完成\s*2 个单词/);
  await waitUntil(() => second.page.evaluate(savedCursor), 'the save');
  const records = await second.page.evaluate(() => Object.keys(LumaquillApp.state.progress));
  assert.deepEqual(records, [`phrase:${phraseId}`]);
  await second.clickText('返回单词本');
  await second.page.waitForSelector('[data-action="start-favorite-practice"]');

  await answer(app, open);
  await app.waitForToast('练习已在其他设备更新，请返回单词本重新进入');
  await app.click('[data-action="exit-study"]');
  await app.clickText('练习');
  await app.clickText('重新练习');
  assert.ok(await nextQuestion(app));
});
