/** @import { App } from '../support/app.js' */

/** @param {App} app */
export async function openLibrary(app) {
  await app.page.evaluate(() => LumaquillApp.navigateTo('article-library'));
  await app.waitForText('文章仅本机保存');
}

/** @param {App} app */
export function storedArticles(app) {
  return app.page.evaluate(() => LumaquillApp.articles.library.list(LumaquillApp.getOwnerId()));
}

/**
 * Pastes an article into the composer, and waits for it to open.
 * @param {App} app
 */
export async function pasteArticle(app, { title, english = '', chinese = '' }) {
  await openLibrary(app);
  await app.clickText('导入文章');
  for (const [name, text] of Object.entries({ title, english, chinese })) {
    if (text) await app.type(`#articleImportForm [name="${name}"]`, text);
  }
  await app.clickText('保存文章');
  await app.waitForToast('文章已保存到本机');
  await app.waitForText(title, 'h1');
}

/** @param {App} app */
export async function openBookChapter(app, bookId, chapterId) {
  await openLibrary(app);
  await app.click('[data-article-filter="classics"]');
  await app.click(`[data-reader-book="${bookId}"]`);
  await app.click(`[data-article-chapter="${chapterId}"]`);
  await app.page.waitForSelector('.reader-text');
}

/**
 * The middle of a word, once nothing covers it.
 * @param {App} app
 */
export async function pointOf(app, word) {
  await app.page.waitForSelector('#modal', { hidden: true });
  return app.page.$eval(`[data-reader-word="${word}"]`, (element) => {
    element.scrollIntoView({ block: 'center' });
    const { x, y, width, height } = element.getBoundingClientRect();
    return [x + width / 2, y + height / 2];
  });
}

/** @param {App} app */
export async function doubleClick(app, word) {
  await app.page.mouse.click(...(await pointOf(app, word)), { count: 2 });
}
