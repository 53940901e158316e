import { randomUUID } from 'node:crypto';

import { waitUntil } from '../support/index.js';

/** Opens a tab of the navigation once the account's records are there. */
export async function openTab(app, route) {
  await waitUntil(() =>
    app.page.evaluate(() => globalThis.LumaquillApp?.learning.isHydrated() && LumaquillApp.library.isReady()),
  );
  await app.page.evaluate(() => LumaquillApp.navigateTo('home'));
  await app.click(`nav [data-route="${route}"]`);
}

export async function openStudent(app, name) {
  await openTab(app, 'people');
  await app.click('[data-open-student]', name);
  await app.waitForText('最近学习');
  await app.page.waitForSelector('.student-header');
}

export function goBack(app) {
  return app.page.evaluate(() => LumaquillApp.goBack('ui'));
}

export function waitForUpload(app) {
  return waitUntil(() =>
    app.page.evaluate(async () => {
      await LumaquillApp.sync.flushCloudSync();
      return !LumaquillApp.sync.hasPendingCloudChanges();
    }),
  );
}

/** Reports a day of study, as one of the user's devices would. */
export function recordDay(
  services,
  user,
  day,
  { newWords = 10, reviewedWords = 0, right = 20, wrong = 5 } = {},
) {
  const delta = {
    study_seconds: 600,
    total_actions: right + wrong,
    correct_answers: right,
    wrong_answers: wrong,
  };
  return services.call('/rest/v1/rpc/apply_study_daily_increment', {
    user,
    body: {
      p_batch_id: randomUUID(),
      p_study_date: day,
      p_delta: delta,
      p_floor: {},
      p_snapshot: { new_words: newWords, reviewed_words: reviewedWords, target_new: 20 },
      p_book_delta: {},
      p_book_floor: {},
      p_reset_at: null,
    },
  });
}
