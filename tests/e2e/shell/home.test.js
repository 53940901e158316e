import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BUSY_DAY, showFigures } from './home-figures.js';
import { launchSettled, waitForRoute } from './steps.js';

const shortcut = (id) => `[data-shortcut-id="${id}"]`;
const firstThree = (app) =>
  app.page.evaluate(() => ({
    shown: [...document.querySelectorAll('[data-shortcut-id]')]
      .slice(0, 3)
      .map((card) => card.dataset.shortcutId),
    stored: LumaquillApp.state.settings.homeShortcutOrder.slice(0, 3),
  }));

async function dragOnto(app, id, targetId) {
  await app.page.$eval(shortcut(id), (card) => card.scrollIntoView({ block: 'center' }));
  await app.page.hover(shortcut(id));
  await app.page.mouse.down();
  await app.page.waitForSelector('.is-lifted');
  await app.page.hover(shortcut(targetId));
}

test('shortcuts are reordered by a long press or by keys, and a cancelled drag changes nothing', async (t) => {
  const app = await launchSettled(t);
  const expectOrder = async (...ids) => assert.deepEqual(await firstThree(app), { shown: ids, stored: ids });
  await showFigures(app);

  await dragOnto(app, 'ai-assistant', 'export');
  await app.page.mouse.up();
  await expectOrder('quick', 'export', 'ai-assistant');
  await waitForRoute(app, 'home');

  await showFigures(app);
  await dragOnto(app, 'export', 'quick');
  await app.page.evaluate(() => dispatchEvent(new Event('blur')));
  await app.page.mouse.up();
  await expectOrder('quick', 'export', 'ai-assistant');

  await app.page.focus(shortcut('ai-assistant'));
  await app.page.keyboard.down('Alt');
  for (let step = 0; step < 3; step += 1) await app.press('ArrowLeft');
  await expectOrder('ai-assistant', 'quick', 'export');
});

test('the next start paints the last figures before the records are read, and holds back what needs them', async (t) => {
  const app = await launchSettled(t);
  await showFigures(app);
  await app.page.evaluateOnNewDocument(() => {
    // An open write transaction keeps the page from reading its records.
    indexedDB.open('lumaquill_learning_v1').onsuccess = ({ target: { result: database } }) => {
      const store = database.transaction('runtime', 'readwrite').objectStore('runtime');
      const hold = () => globalThis.released || (store.count().onsuccess = hold);
      hold();
    };
  });
  await app.page.reload();

  await app.waitForText(`初学 ${BUSY_DAY.book.learned}/${BUSY_DAY.book.total}`);
  await app.click('.nav-item[data-route="me"]');
  assert.equal(await app.page.$eval('[name="accent"]', ({ disabled }) => disabled), true);
  await app.clickText('使用说明');
  await app.clickText('关于澜羽');
  await app.page.waitForSelector('.startup-action-pending[data-route="about-app"]');

  await app.page.evaluate(() => (globalThis.released = true));
  await waitForRoute(app, 'about-app');
  assert.deepEqual(await app.page.evaluate(() => LumaquillApp.state.ui.routeStack), ['me']);
});
