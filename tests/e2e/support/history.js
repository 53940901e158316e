// A learner of some years: thousands of progress records, on the device and on the server alike.

/** @import { App } from './app.js' */

const DAY_MS = 86_400_000;

/**
 * Gives the signed-in learner `count` reviewed words, stored and uploaded as their own answers would be. The
 * words come from the books that they are not studying, then from the end of the current book, so that the
 * day's new words stay the same. `due` of them, from the end of the current book, are due today.
 * @param {App} app whose library and learning store are ready
 * @param {number} count
 * @param {{ due?: number }} [options]
 */
export async function seedHistory(app, count, { due = 0 } = {}) {
  await app.page.waitForFunction(
    () => globalThis.LumaquillApp?.library.isReady() && LumaquillApp.learning.isHydrated(),
  );
  await app.page.evaluate(
    async (total, dueCount, day) => {
      const { cloud, book, state, learning, sync } = LumaquillApp;
      const rows = (
        await Promise.all(
          ['gre', 'toefl', 'cet6', 'postgrad'].map((code) => cloud.getWordbookEntries(code, 'smart')),
        )
      ).flat();
      const ending = book
        .words()
        .map(({ id }) => id)
        .reverse();
      const dueIds = ending.slice(0, dueCount);
      const others = rows.map((row) => row.word_id).filter((id) => !book.itemByIdentity(`word:${id}`));
      const ids = [...new Set([...dueIds, ...others, ...ending])].slice(0, total);
      if (ids.length < total) throw new Error(`only ${ids.length} words to seed`);

      const now = Date.now();
      ids.forEach((wordId, index) => {
        const reviewedAt = now - (2 + (index % 28)) * day;
        const nextDue = index < dueCount ? now - day : reviewedAt + 30 * day;
        const record = LumaquillLearningEngine.completeInitialLearning({ wordId }, reviewedAt - 60 * day);
        state.progress[`id:${wordId}`] = {
          ...record,
          reviewStage: 4,
          actualReviewedAt: reviewedAt,
          lastReviewed: reviewedAt,
          nextDue,
          clientStateUpdatedAt: reviewedAt,
          updatedAt: reviewedAt,
        };
        state.pendingSync.progress[`id:${wordId}`] = reviewedAt;
      });
      await learning.persistNativeProgressSnapshot();
      while (Object.keys(LumaquillApp.state.pendingSync.progress).length) {
        await sync.flushCloudSync(false);
        if (LumaquillApp.state.ui.syncStatus === 'error') throw new Error('the upload failed');
      }
      LumaquillApp.saveState();
      LumaquillApp.render();
    },
    count,
    due,
    DAY_MS,
  );
}
