import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { promisify } from 'node:util';
import { onCleanup, temporaryDirectory } from './cleanup.js';
import { waitUntil } from './wait.js';

export const SCREEN = { width: 1600, height: 1000 };

/**
 * A virtual screen with a window manager, for what a page cannot see: its window and the native dialogs.
 * Pass its `env` to `launchApp`.
 * @param {import('./cleanup.js').Scope} t
 */
export async function launchScreen(t) {
  const size = `${SCREEN.width}x${SCREEN.height}x24`;
  const server = startUntilCleanup(t, 'Xvfb', ['-displayfd', '1', '-noreset', '-screen', '0', size]);
  const [number] = await once(server.stdout, 'data');
  const env = { DISPLAY: `:${parseInt(number)}`, QT_QPA_PLATFORM: 'xcb' };
  const toolEnv = { PATH: process.env.PATH, HOME: temporaryDirectory(t), LANG: 'C.UTF-8', ...env };
  const run = async (tool, args) =>
    (await promisify(execFile)(tool, args.map(String), { env: toolEnv })).stdout.trim();

  // The window manager runs this command once it is ready for windows.
  await once(startUntilCleanup(t, 'openbox', ['--startup', 'echo ready'], toolEnv).stdout, 'data');

  const xdotool = (...args) => run('xdotool', args);
  return {
    env,
    xdotool,
    property: (window, name) => run('xprop', ['-id', window, name]),

    /** @param {string} title a pattern; resolves with the window's id once it has the keyboard */
    waitForWindow(title) {
      const find = async () => {
        const window = await xdotool('getactivewindow');
        return new RegExp(title).test(await xdotool('getwindowname', window)) && window;
      };
      return waitUntil(() => find().catch(() => null), `the window ${title}`);
    },

    async geometry(window) {
      const info = await run('xwininfo', ['-id', window]);
      const [x, y, width, height] = ['Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height'].map(
        (label) => Number(new RegExp(`${label}: +(-?\\d+)`).exec(info)[1]),
      );
      return { x, y, width, height };
    },
  };
}

function startUntilCleanup(t, program, args, env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const exited = once(child, 'exit');
  onCleanup(t, () => child.kill() && exited);
  return child;
}
