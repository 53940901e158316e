import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deferred } from '../../../web/lib/async.js';
import { startAiProvider, storyOf } from '../../services/ai-provider.js';
import { launchApp } from '../support/index.js';

const DOCK = '#floatingSessionDock';

async function leaveRunningStory(app) {
  await app.waitForText('今日任务');
  await app.click('[data-route="ai-story"]');
  await app.type('#aiStoryWords', 'apple, river, stone');
  await app.clickText('生成记忆故事');
  await app.waitForText('取消生成');
  assert.equal(await app.page.$(DOCK), null, 'not on the page of the work itself');
  await app.click('#desktopBackButton');
  return (await app.page.waitForSelector(DOCK)).boundingBox();
}

/** @param {string} selector */
function hides(selector) {
  const [dock, control] = [document.querySelector('#floatingSessionDock'), document.querySelector(selector)];
  const [a, b] = [dock.getBoundingClientRect(), control.getBoundingClientRect()];
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

async function drag(app, from, across, down) {
  const [x, y] = [from.x + 20, from.y + 20];
  await app.page.mouse.move(x, y);
  await app.page.mouse.down();
  await app.page.mouse.move(x + across, y + down, { steps: 4 });
  await app.page.mouse.up();
  return (await app.page.$(DOCK)).boundingBox();
}

/**
 * An app whose AI provider writes each story once `story.written.resolve()` is called; a new deferred there
 * holds the next one.
 */
async function launchWithStories(t, role) {
  const provider = await startAiProvider(t);
  const app = await launchApp(t, { role });
  await provider.configure(app.services);
  const story = { written: deferred() };
  provider.always(({ question }) =>
    story.written.promise.then(() => storyOf(question.targets.map(({ word }) => word))),
  );
  return { app, story };
}

test('the dock follows a running story, and is found where it was dragged after a restart', async (t) => {
  const { app, story } = await launchWithStories(t, 'user');
  const start = await leaveRunningStory(app);
  const moved = await drag(app, start, -400, 200);
  assert.deepEqual([moved.x, moved.y, moved.width], [start.x - 400, start.y + 200, start.width]);

  await drag(app, moved, 5, 0);
  await app.waitForText('AI 记忆文章', DOCK);
  story.written.resolve();
  await app.waitForText('已生成 1 篇', DOCK);

  story.written = deferred();
  await app.restart();
  const again = await leaveRunningStory(app);
  assert.deepEqual([again.x, again.y], [moved.x, moved.y]);
  story.written.resolve();
});

test('until it is moved, the dock finds a place where it hides no control of the page', async (t) => {
  const { app, story } = await launchWithStories(t, 'teacher');
  await leaveRunningStory(app);

  for (const [width, height] of [
    [1180, 780],
    [900, 640],
  ]) {
    await app.page.setViewport({ width, height });
    for (const [route, control] of [
      ['books', '[data-action="refresh-vocabulary-cache"]'],
      ['me', '[data-action="account-identity"]'],
    ]) {
      await app.page.evaluate((name) => LumaquillApp.navigateTo(name), route);
      await app.page.waitForSelector(control, { visible: true });
      const hidden = await app.page.evaluate(hides, control);
      assert.equal(hidden, false, `at ${width} × ${height} the dock hides ${control} on ${route}`);
    }
  }
  story.written.resolve();
});
