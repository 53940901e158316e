import { launchSettled } from '../shell/steps.js';
import { waitUntil } from '../support/index.js';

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

/**
 * Opens a tab of the open word's detail page. Tabs come and go while the word's reference data arrives,
 * so one can move from under the pointer between aiming and clicking: the click is repeated until the tab
 * is the selected one.
 */
export async function openTab(app, key) {
  const tab = `[data-item-study-tab="${key}"]`;
  await waitUntil(async () => {
    if (await app.page.$(`${tab}[aria-selected="true"]`)) return true;
    await app.click(tab);
    return false;
  }, `the tab ${key} to open`);
}
