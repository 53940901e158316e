import { spawn } from 'node:child_process';
import { randomInt } from 'node:crypto';
import { once } from 'node:events';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { TIMEOUT_MS, waitUntil } from './wait.js';

export const BUILD = fileURLToPath(new URL('../../../build', import.meta.url));
export const HOST_PROGRAM = `${BUILD}/install/lumaquill`;
export const PROBE_PROGRAM = `${BUILD}/release/tests/programs/shell-probe`;
export const KEYED_HOST_PROGRAM = `${BUILD}/release/tests/programs/keyed-host`;
export const APP_URL = 'lumaquill://localhost/index.html';

/**
 * The environment of a user whose whole home is `home`, without a screen or a session bus. The default
 * browser there only notes each address in `opened-urls`.
 * @param {string} home
 */
export function homeEnvironment(home) {
  for (const folder of ['bin', 'run', 'Downloads', '.local/share/Lumaquill']) {
    mkdirSync(path.join(home, folder), { recursive: true, mode: 0o700 });
  }
  writeFileSync(`${home}/opened-urls`, '');
  writeFileSync(`${home}/bin/xdg-open`, '#!/bin/sh\nprintf "%s\\n" "$1" >>"$HOME/opened-urls"\n', {
    mode: 0o700,
  });
  return {
    HOME: home,
    PATH: `${home}/bin:${process.env.PATH}`,
    LANG: 'C.UTF-8',
    TZ: process.env.TZ,
    XDG_DATA_HOME: `${home}/.local/share`,
    XDG_RUNTIME_DIR: `${home}/run`,
    DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    QT_QPA_PLATFORM: 'offscreen',
    QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
  };
}

/** One run of a program built on the web engine, with its debugger switched on. */
export class HostProcess {
  /** What it has written to standard error. */
  log = '';

  /**
   * @param {string} program
   * @param {NodeJS.ProcessEnv} environment
   */
  constructor(program, environment) {
    // The engine cannot pick a free port, but an address of its own in 127/8 does as well.
    const address = `127.${randomInt(1, 255)}.${randomInt(256)}.${randomInt(1, 255)}:${randomInt(20_000, 30_000)}`;
    const env = { ...environment, QTWEBENGINE_REMOTE_DEBUGGING: address };
    this.child = spawn(program, { env, cwd: env.HOME, stdio: ['ignore', 'ignore', 'pipe'] });
    this.child.stderr.setEncoding('utf8').on('data', (text) => (this.log += text));

    const kill = () => this.child.kill('SIGKILL');
    process.once('exit', kill);
    /** The exit status, or the name of the signal that ended it. */
    this.exited = once(this.child, 'exit')
      .then(([status, signal]) => status ?? signal)
      .finally(() => process.off('exit', kill));
  }

  get running() {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  /** Resolves with the window's page. */
  async connect() {
    const [, browserWSEndpoint] = await this.#waitFor(() => /DevTools listening on (\S+)\s/.exec(this.log));
    this.browser = await puppeteer.connect({ browserWSEndpoint, defaultViewport: null });
    const page = await this.#waitFor(async () => (await this.browser.pages())[0]);
    page.setDefaultTimeout(TIMEOUT_MS);
    return page;
  }

  /** @param {NodeJS.Signals} signal */
  async stop(signal) {
    await this.browser?.disconnect();
    this.child.kill(signal);
    await waitUntil(
      () => !this.running,
      () => `the host to end:\n${this.log}`,
    );
    return this.exited;
  }

  #waitFor(probe) {
    const whileRunning = () => {
      if (!this.running) throw new Error(`The host ended early:\n${this.log}`);
      return probe();
    };
    return waitUntil(whileRunning, () => `the host to open its window:\n${this.log}`);
  }
}
