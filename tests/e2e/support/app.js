import assert from 'node:assert/strict';
import { mkdir, readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { APP_URL, HostProcess } from './host.js';
import { fillLocalStorage, findClickPoint, recordMessages, shiftClock } from './page-hooks.js';
import { waitUntil } from './wait.js';

/** A style sheet of the app's: a plain document of its origin. */
const SEEDING_URL = new URL('account-ui.css', APP_URL).href;
const CLICKABLE = 'button, a, summary, label, [role="button"], [role="tab"], [role="option"], [data-action]';

/** The running app, as a user sees it. Made by `launchApp`. Every action first waits until it is possible. */
export class App {
  /** @type {import('puppeteer-core').Page} A new one after each start. */
  page;
  /** @type {HostProcess} */
  host;
  /** @type {string[]} Uncaught errors. Any that are left here when the test ends fail it. */
  errors = [];
  #program;
  #clockOffset = 0;

  constructor({ program, environment, services, user }) {
    this.#program = program;
    this.environment = environment;
    this.services = services;
    this.user = user;
    this.home = environment.HOME;
    this.downloads = path.join(this.home, 'Downloads');
  }

  /**
   * Starts the host on this profile and waits for the page's scripts to have run.
   * @param {{ now?: Date | string | number, storage?: Record<string, string> }} [options]
   */
  async start({ now, storage = {} } = {}) {
    this.host = new HostProcess(this.#program, { ...this.environment, LUMAQUILL_WAIT_FOR_DEBUGGER: '1' });
    this.page = await this.host.connect();
    this.page.on('pageerror', (error) => this.errors.push(error?.stack ?? String(error)));
    this.page.on('error', () => this.errors.push('The page crashed'));

    if (now !== undefined) this.#clockOffset = new Date(now).getTime() - Date.now();
    if (this.#clockOffset) await this.page.evaluateOnNewDocument(shiftClock, this.#clockOffset);
    await this.page.evaluateOnNewDocument(recordMessages);
    if (Object.keys(storage).length) {
      // Written from a document of the app's origin that runs none of its scripts, as an earlier start
      // would have left it. Written at the start of the app's own document instead, on a new profile under
      // heavy load, the engine sometimes never stores anything of that process's local storage.
      await this.page.goto(SEEDING_URL);
      await this.page.evaluate(fillLocalStorage, storage);
    }
    await this.page.goto(APP_URL);
  }

  /** Closes the window in the ordinary way. */
  async quit() {
    assert.equal(await this.host.stop('SIGTERM'), 0, this.host.log);
  }

  /** Ends the host as a crash would. */
  async kill() {
    await this.host?.stop('SIGKILL');
  }

  /** @param {Parameters<App['start']>[0]} [options] */
  async restart(options) {
    await this.quit();
    await this.start(options);
  }

  /**
   * Sets the page's clock, also for later reloads and restarts. The services keep the real time.
   * @param {Date | string | number} now
   */
  async setClock(now) {
    this.#clockOffset = new Date(now).getTime() - Date.now();
    await this.page.evaluateOnNewDocument(shiftClock, this.#clockOffset);
    await this.page.evaluate(shiftClock, this.#clockOffset);
  }

  /**
   * Clicks with the mouse once the element is enabled, uncovered and at rest.
   * @param {string} selector
   * @param {string} [text] what it shows, or its aria-label
   */
  async click(selector, text) {
    const find = () => this.page.evaluate(findClickPoint, selector, text);
    const findAtRest = async () => {
      const before = await find();
      if (!before) return null;
      await this.page.evaluate(() => new Promise(requestAnimationFrame));
      const after = await find();
      return after?.x === before.x && after.y === before.y ? after : null;
    };
    const { x, y } = await this.#waitUntil(findAtRest, `${text ? `"${text}"` : selector} to be clickable`);
    await this.page.mouse.click(x, y);
  }

  /** @param {string} text of a button, link, tab or the like */
  clickText(text) {
    return this.click(CLICKABLE, text);
  }

  /**
   * Replaces what a field holds.
   * @param {string} selector
   * @param {string} text
   */
  async type(selector, text) {
    await this.click(selector);
    await this.page.evaluate(() => document.execCommand('selectAll'));
    await (text ? this.page.keyboard.sendCharacter(text) : this.press('Backspace'));
  }

  /** @param {import('puppeteer-core').KeyInput} key */
  press(key) {
    return this.page.keyboard.press(key);
  }

  /** The text that is on show now. */
  text(selector = 'body') {
    return this.page.evaluate((query) => document.querySelector(query)?.innerText ?? '', selector);
  }

  /** @param {string | RegExp} wanted */
  waitForText(wanted, selector = 'body') {
    return this.#waitUntil(async () => matches(await this.text(selector), wanted), `the text ${wanted}`);
  }

  /** @param {string | RegExp} unwanted */
  waitForNoText(unwanted, selector = 'body') {
    return this.#waitUntil(async () => !matches(await this.text(selector), unwanted), `${unwanted} to go`);
  }

  /**
   * Finds a toast even if it has gone again, and uses up that one and all before it.
   * @param {string | RegExp} wanted
   */
  async waitForToast(wanted) {
    const toasts = [];
    const arrived = async () => {
      toasts.splice(0, Infinity, ...(await this.page.evaluate(() => globalThis.__testMessages.toasts)));
      return toasts.findIndex((toast) => matches(toast, wanted)) + 1;
    };
    const count = await waitUntil(arrived, () => `the toast ${wanted}; seen: ${JSON.stringify(toasts)}`);
    await this.page.evaluate((used) => globalThis.__testMessages.toasts.splice(0, used), count);
    return toasts[count - 1];
  }

  /** Sets the answer to the next `confirm` or `prompt`. Without one they are accepted. */
  answerNextDialog(answer) {
    return this.page.evaluate((value) => globalThis.__testMessages.answers.push(value), answer);
  }

  /** The messages of every `alert`, `confirm` and `prompt` since the page loaded. */
  dialogs() {
    return this.page.evaluate(() => globalThis.__testMessages.dialogs);
  }

  /**
   * Resolves with the path of a finished download.
   * @param {string | RegExp} name
   */
  async waitForDownload(name) {
    const isFinished = (file) => matches(file, name) && !/^\.|\.(cr)?download$/.test(file);
    const find = async () => (await readdir(this.downloads)).find(isFinished);
    return path.join(this.downloads, await waitUntil(find, `the download ${name}`));
  }

  /** The addresses that went to the default browser. */
  async openedUrls() {
    return (await readFile(path.join(this.home, 'opened-urls'), 'utf8')).split('\n').filter(Boolean);
  }

  /** @param {string} file a PNG */
  async screenshot(file) {
    await mkdir(path.dirname(file), { recursive: true });
    await this.page.evaluate(async () => {
      await document.fonts.ready;
      const ending = document
        .getAnimations()
        .filter(({ effect }) => effect.getComputedTiming().endTime < 2000);
      await Promise.allSettled(ending.map(({ finished }) => finished));
    });
    await this.page.screenshot({ path: file, captureBeyondViewport: false });
  }

  #waitUntil(probe, what) {
    const unlessBroken = async () => {
      const found = await probe();
      if (!found) this.assertNoErrors();
      return found;
    };
    return waitUntil(unlessBroken, async () => `${what}. The page shows:\n${await this.text()}`);
  }

  assertNoErrors() {
    if (this.errors.length) assert.fail(`Uncaught in the page:\n${this.errors.splice(0).join('\n')}`);
  }
}

/**
 * @param {string} text
 * @param {string | RegExp} pattern
 */
function matches(text, pattern) {
  return typeof pattern === 'string' ? text.includes(pattern) : pattern.test(text);
}
