// What a learner does, and what a test needs to look at, around the shell's screens.
import { readFile } from 'node:fs/promises';
import initSqlJs from 'sql.js';
import { launchApp, waitUntil } from '../support/index.js';

/** @import { App } from '../support/app.js' */

export const HOSTILE_NAME = '<img src=x onerror=alert(1)>';

/**
 * A signed-in app whose start-up has ended, so that no repaint comes between a test's steps.
 * @type {typeof launchApp}
 */
export async function launchSettled(t, options = { role: 'user' }) {
  const app = await launchApp(t, options);
  await waitUntilSettled(app);
  return app;
}

/** @param {App} app */
export function waitUntilSettled(app) {
  return app.page.waitForFunction(() => performance.getEntriesByName('sync_end').length > 0);
}

/**
 * @param {App} app
 * @param {{ email: string, password: string }} credentials
 */
export async function fillAuthForm(app, { email, password }) {
  await app.type('#authForm [name="email"]', email);
  await app.type('#authForm [name="password"]', password);
  await app.click('[name="authConsent"]');
  await app.click('[name="crossBorderConsent"]');
}

/** @type {typeof fillAuthForm} */
export async function signInAs(app, credentials) {
  await app.click('[data-action="login"]');
  await fillAuthForm(app, credentials);
  await app.click('#authForm [type="submit"]');
  await app.waitForToast(/^登录成功$/);
}

/** @param {App} app */
export async function signOut(app) {
  await app.page.evaluate(() => LumaquillApp.navigateTo('me'));
  await app.clickText('退出登录');
  await app.waitForText('游客模式');
}

/**
 * @param {App} app
 * @param {...string} entries clicked one after another, from the "me" page
 */
export async function openFromMe(app, ...entries) {
  await app.click('.nav-item[data-route="me"]');
  for (const entry of entries) await app.clickText(entry);
}

/**
 * @param {App} app
 * @param {string} route
 */
export function waitForRoute(app, route) {
  return waitUntil(
    () => app.page.evaluate((wanted) => LumaquillApp.state.route === wanted, route),
    `the route ${route}`,
  );
}

/**
 * @param {App} app
 * @param {string} selector
 */
export function waitUntilGone(app, selector) {
  return app.page.waitForSelector(selector, { hidden: true });
}

/** @param {App} app */
export function shownTheme(app) {
  return app.page.evaluate(() => document.documentElement.dataset.theme);
}

/**
 * The names of the page's storage keys, object stores and caches that mention a text.
 * @param {App} app
 * @param {string} text
 */
export function deviceStoresMentioning(app, text) {
  return app.page.evaluate(async (wanted) => {
    const result = (request) =>
      new Promise((resolve, reject) =>
        Object.assign(request, { onsuccess: () => resolve(request.result), onerror: reject }),
      );
    const stores = [...Object.entries(localStorage), ...Object.entries(sessionStorage)];
    for (const { name } of await indexedDB.databases()) {
      const database = await result(indexedDB.open(name));
      for (const store of database.objectStoreNames) {
        const records = database.transaction(store).objectStore(store);
        stores.push([
          `${name}/${store}`,
          await Promise.all([result(records.getAllKeys()), result(records.getAll())]),
        ]);
      }
      database.close();
    }
    for (const name of await caches.keys()) {
      stores.push([name, (await (await caches.open(name)).keys()).map(({ url }) => url)]);
    }
    return stores.filter((store) => JSON.stringify(store).includes(wanted)).map(([name]) => name);
  }, text);
}

/**
 * The services' tables that mention a text. The services are stopped meanwhile, to empty their journal.
 * @param {App['services']} services
 * @param {string} text
 */
export async function tablesMentioning(services, text) {
  await services.kill('SIGTERM');
  const { Database } = await initSqlJs();
  const database = new Database(await readFile(`${services.dataDirectory}/services.sqlite`));
  const tables = database.exec("SELECT name FROM sqlite_master WHERE type = 'table'")[0].values.flat();
  const found = tables.filter((table) =>
    JSON.stringify(database.exec(`SELECT * FROM "${table}"`)).includes(text),
  );
  await services.restart();
  return found;
}
