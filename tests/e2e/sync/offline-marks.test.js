import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchSettled, signInAs, signOut } from '../shell/steps.js';
import { nextQuestion } from '../study/steps.js';
import { waitUntil } from '../support/index.js';

test('a word marked as known offline survives signing out, and reaches the server at the next sign-in', async (t) => {
  const app = await launchSettled(t);
  const { services, user } = app;

  await app.page.setOfflineMode(true);
  await app.click('[data-home-study="new"]');
  const known = await nextQuestion(app);
  await app.click('[data-action="study-toggle-master"]');
  await signOut(app);
  assert.deepEqual(await services.call('/rest/v1/user_word_marks', { user }), []);

  await app.page.setOfflineMode(false);
  await signInAs(app, user);
  const marks = await waitUntil(async () => {
    const rows = await services.call('/rest/v1/user_word_marks', { user });
    return rows.length && rows;
  }, 'the mark on the server');
  assert.deepEqual(
    marks.map((mark) => [mark.word_id, mark.is_mastered_override]),
    [[known.id, true]],
  );
});
