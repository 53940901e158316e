import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchLearner, openWord } from '../collections/steps.js';

/** Writes down, at every frame that shows the given word's page, where each of its tabs is. */
function watchTabs(word) {
  const frames = (globalThis.tabFrames = []);
  const note = () => {
    const shown = document.querySelector('.item-study .study-word')?.textContent === word;
    const tabs = [...(shown ? document.querySelectorAll('[data-item-study-tab]') : [])].map((tab) => {
      const { x, y } = tab.getBoundingClientRect();
      return `${tab.dataset.itemStudyTab} ${Math.round(x)},${Math.round(y)}`;
    });
    if (tabs.length) frames.push(tabs.join(' | '));
    // A later watch for the next word ends this one.
    if (globalThis.tabFrames === frames) requestAnimationFrame(note);
  };
  requestAnimationFrame(note);
}

/** Once the word's own data and the shared word relations are in, nothing more is on its way. */
function isLoaded() {
  const { study, wordDetails, wordRelations } = LumaquillApp;
  return (
    Boolean(wordDetails.detailFor(study.currentItem().contentId)) && wordRelations.view().status === 'ready'
  );
}

test("a word's tabs stay where they are while its reference data arrive", async (t) => {
  const app = await launchLearner(t);
  // Words whose data leave different tabs empty, so that any tab that goes would move those after it.
  for (const index of [3, 7]) {
    // The previous word's page is still up for a frame or two, and is not this word's tabs moving.
    const word = await app.page.evaluate((at) => LumaquillApp.book.words()[at].word, index);
    await app.page.evaluate(watchTabs, word);
    await openWord(app, index);
    await app.page.waitForFunction(isLoaded, { polling: 'raf' });
    await app.page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    const frames = await app.page.evaluate(() => [...new Set(globalThis.tabFrames.splice(0))]);
    assert.equal(frames.length, 1, `the tabs moved:\n${frames.join('\n')}`);

    await app.click('[data-item-study-tab="notes"]');
    const selected = await app.page.$eval(
      '.item-study-tabs [aria-selected="true"]',
      (tab) => tab.dataset.itemStudyTab,
    );
    assert.equal(selected, 'notes', 'the click missed the tab');
    await app.page.waitForSelector('.word-note-editor');
  }
});
