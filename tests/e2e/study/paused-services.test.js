import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchLearner, openWord } from '../collections/steps.js';
import { onCleanup } from '../support/index.js';

/** The tabs of the open word's page, in their order. */
function shownTabs() {
  return [...document.querySelectorAll('.item-study [data-item-study-tab]')].map(
    (tab) => tab.dataset.itemStudyTab,
  );
}

/** @param {string[]} expected */
function showsTabs(expected) {
  const tabs = document.querySelectorAll('.item-study [data-item-study-tab]');
  return [...tabs].map((tab) => tab.dataset.itemStudyTab).join() === expected.join();
}

/** @param {string} name */
function showsTab(name) {
  return Boolean(document.querySelector(`.item-study [data-item-study-tab="${name}"]`));
}

/** True while the word's details are still being asked for: neither arrived nor failed. */
function detailsInFlight() {
  const { study, wordDetails } = LumaquillApp;
  const id = study.currentItem().contentId;
  return !wordDetails.detailFor(id) && !wordDetails.hasFailed(id);
}

test('with the services paused, a word shows its note and on-device tabs at once, and the others fail in time', async (t) => {
  const app = await launchLearner(t);
  const { services } = app;
  await openWord(app, 3);
  await app.page.waitForFunction(() =>
    LumaquillApp.wordDetails.detailFor(LumaquillApp.study.currentItem().contentId),
  );
  const onDevice = await app.page.evaluate(shownTabs);

  // The services stop answering but keep every connection open, as a machine that hangs does.
  await services.pause();
  onCleanup(t, () => services.resume());

  await openWord(app, 3);
  await app.page.waitForFunction(showsTabs, {}, onDevice);

  await openWord(app, 11);
  await app.page.waitForFunction(showsTab, {}, 'notes');
  assert.ok(await app.page.evaluate(detailsInFlight), 'the tabs waited for the services');
  assert.ok((await app.page.evaluate(shownTabs)).includes('collocations'), 'a tab still loading is hidden');
  await app.waitForText('正在读取…', '.item-study-panel');

  await app.waitForText('读取失败，请重试', '.item-study-panel');
  services.resume();
  await app.click('[data-action="retry-word-details"]');
  await app.page.waitForFunction(() =>
    LumaquillApp.wordDetails.detailFor(LumaquillApp.study.currentItem().contentId),
  );
  await app.waitForNoText('读取失败', '.item-study');
});
