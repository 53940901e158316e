import { launchSettled } from '../shell/steps.js';

/** A signed-in app with its book loaded. */
export async function launchLearner(t, options) {
  const app = await launchSettled(t, options);
  await app.page.waitForFunction(() => LumaquillApp.library.isReady());
  return app;
}

export const goTo = (app, route) => app.page.evaluate((name) => LumaquillApp.navigateTo(name), route);

/** Opens the detail page of the book's word at `index`, and resolves with the word. */
export async function openWord(app, index) {
  const word = await app.page.evaluate((at) => {
    const item = LumaquillApp.book.words()[at];
    LumaquillApp.study.openQuickStudy(item, LumaquillApp.state.route);
    return item.word;
  }, index);
  await app.waitForText(word, '.item-study');
  return word;
}
