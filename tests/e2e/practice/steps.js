import { createBook } from '../wordbooks/steps.js';

export const START_OWN_BOOK = '[data-action="start-user-wordbook-study"]';

/** Makes a small book the current one, and resolves with its id. */
export async function studyOwnBook(app, lines) {
  await createBook(app, '小词书', lines);
  await app.click(START_OWN_BOOK);
  await app.page.waitForFunction(() => LumaquillApp.book.ownBook() && LumaquillApp.state.route === 'study');
  return app.page.evaluate(() => LumaquillApp.book.ownBook().wordbookId);
}
