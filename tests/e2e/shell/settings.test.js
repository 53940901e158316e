import assert from 'node:assert/strict';
import { test } from 'node:test';
import { showFigures } from './home-figures.js';
import { launchSettled, openFromMe } from './steps.js';

const SCREENS = [
  'home',
  'me',
  'account-profile',
  'display-settings',
  'theme-settings',
  'usage-guide',
  'open-source-licenses',
];

test('preferences are bounded as they are saved, and a background refresh keeps what is being typed', async (t) => {
  const app = await launchSettled(t);
  const field = '[data-count-setting="extraBatch"] input';
  const settings = () => app.page.evaluate(() => LumaquillApp.state.settings);
  await openFromMe(app);

  for (const [typed, stored] of [
    ['500', 200],
    ['0', 10],
    ['-3', 1],
    ['', 10],
  ]) {
    await app.type(field, typed);
    await app.press('Enter');
    await app.waitForToast('临时加量已保存');
    assert.equal((await settings()).extraBatch, stored);
  }
  await app.page.select('[name="accent"]', 'en-GB');
  await app.waitForToast('默认已切换为英音');
  await app.click('[name="excludeMastered"]');
  const { accent, excludeMastered } = await settings();
  assert.deepEqual({ accent, excludeMastered }, { accent: 'en-GB', excludeMastered: false });

  await app.type(field, '42');
  await app.page.evaluate(() => LumaquillApp.session.refreshCloudProfile());
  assert.equal(await app.page.$eval(field, ({ value }) => value), '42');
});

test('no screen spills out of its boxes or under the toolbar, at any text size or window size', async (t) => {
  const app = await launchSettled(t, { role: 'admin' });
  await showFigures(app);
  for (const [width, height] of [
    [1180, 780],
    [900, 640],
  ]) {
    await app.page.setViewport({ width, height });
    for (const level of [1, 2, 3]) {
      for (const route of SCREENS) {
        assert.deepEqual(
          await app.page.evaluate(layoutFaults, route, level),
          [],
          `${route}, ${width} px, size ${level}`,
        );
      }
    }
  }
});

test('the licences of what ships open inside the app, and the close button ends it', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, '关于澜羽', '开源许可与第三方声明', '内容来源与署名');
  const frame = await app.page.waitForSelector('.license-frame.is-loaded');
  const text = await frame.evaluate(({ contentDocument }) => contentDocument.body.textContent);
  for (const part of ['pdfjs-dist', 'qt6-webengine', 'SIL OPEN FONT LICENSE', '社区汇编'])
    assert.ok(text.includes(part), part);

  // The window may be gone before the click is acknowledged.
  await app.click('.desktop-window-close').catch(() => {});
  assert.equal(await app.host.exited, 0);
});

/** Runs in the page. */
async function layoutFaults(route, level) {
  LumaquillApp.state.settings.studyFontLevel = level;
  LumaquillApp.on.settingsReplaced.emit();
  LumaquillApp.navigateTo(route);
  await document.fonts.ready;

  const all = (selector) => [...document.querySelectorAll(selector)];
  const spills = (element) => element.scrollWidth > element.clientWidth + 1;
  const toolbar = document.getElementById('desktopToolbar').getBoundingClientRect();
  const isCovered = (element) => {
    const { left, right, top, bottom } = element.getBoundingClientRect();
    return left < toolbar.right && right > toolbar.left && top < toolbar.bottom && bottom > toolbar.top;
  };
  const faulty = [
    ...all(
      'html, .card:not(.theme-option), .theme-option .spread, .list-row, .button, .stat, .nav-item',
    ).filter(spills),
    ...all('#content h1, #content button, .nav-item').filter(isCovered),
  ];
  return faulty.map((element) => element.outerHTML.slice(0, 120));
}
