import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import { answer, nextQuestion } from '../study/steps.js';
import { waitUntil } from '../support/index.js';

export const COMPOSER_TEXT = '#userWordbookComposerForm [name="rawText"]';

/** @param {'personal' | 'assigned'} [section] */
export async function openBookList(app, section = 'personal') {
  await waitUntil(() => app.page.evaluate(() => LumaquillApp.getOwnerId() && LumaquillApp.library.isReady()));
  await app.page.evaluate(() => LumaquillApp.navigateTo('books'));
  await app.click(`[data-wordbook-section="${section}"]`);
  await app.page.evaluate(() => LumaquillApp.userWordbooks.loadUserWordbookCatalog());
}

export async function openBook(app, title, section) {
  await openBookList(app, section);
  await app.click('[data-user-wordbook]', title);
  await waitForItems(app);
}

export async function createBook(app, title, lines) {
  await openBookList(app);
  await app.clickText('创建词书');
  await app.type('#modal [name="title"]', title);
  await app.type(COMPOSER_TEXT, lines.join('\n'));
  await previewAndSave(app);
}

export async function previewAndSave(app) {
  await app.clickText('匹配并预览');
  await app.clickText('确认并保存');
  await app.waitForToast('已保存');
  await waitForItems(app);
}

async function waitForItems(app) {
  await app.waitForText('全部词条');
  await app.page.waitForFunction(() => !LumaquillApp.userWordbooks.openBook().refreshing);
}

export async function chooseFile(app, name, content) {
  const file = path.join(app.home, name);
  await writeFile(file, content);
  await (await app.page.waitForSelector('#modal [type="file"]')).uploadFile(file);
}

/** The open book's items, as `[word, meaning]`. */
export function listedItems(app) {
  return app.page.evaluate(() =>
    LumaquillApp.userWordbooks.openBook().items.map((item) => [item.word, item.meaning]),
  );
}

/** Answers the question on show correctly, and resolves with it. */
export async function answerQuestion(app) {
  const question = await nextQuestion(app);
  await answer(app, question);
  return question;
}

export function rowsOf(app, table) {
  return app.services.call(`/rest/v1/${table}`, { user: app.user });
}
