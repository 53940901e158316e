import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, realpathSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { HOST_PROGRAM, homeEnvironment, PROBE_PROGRAM } from '../support/host.js';
import { launchApp, launchServices, temporaryDirectory } from '../support/index.js';
import { TIMEOUT_MS } from '../support/wait.js';
import deployment from '../../../config/deployment.json' with { type: 'json' };

function runToEnd(program, env) {
  return spawnSync(program, { env, encoding: 'utf8', timeout: TIMEOUT_MS });
}

test('a copy of the program elsewhere is refused', (t) => {
  const elsewhere = realpathSync(temporaryDirectory(t));
  copyFileSync(HOST_PROGRAM, `${elsewhere}/lumaquill`);
  const { status, stdout, stderr } = runToEnd(`${elsewhere}/lumaquill`, homeEnvironment(elsewhere));

  const installed = realpathSync(path.dirname(HOST_PROGRAM));
  const reason = `正式安装目录固定为 ${installed}，当前程序来自 ${elsewhere}；请从正式目录的快捷方式启动`;
  assert.deepEqual([status, stdout, stderr], [1, '', `Lumaquill refused to start: ${reason}\n`]);
});

test('a second copy on one data directory says so and exits, but a crash locks nobody out', async (t) => {
  const app = await launchApp(t, { services: false });
  const { status, stderr } = runToEnd(HOST_PROGRAM, app.environment);
  assert.equal(status, 1);
  assert.match(stderr, /Lumaquill refused to start: 澜羽已在运行/);

  await app.kill();
  await app.start();
});

test('without its automation socket the app still opens, and says so once', async (t) => {
  // A file, and a short path, which therefore is not given up for a folder of the host's own.
  const app = await launchApp(t, { services: false, env: { XDG_RUNTIME_DIR: '/dev/null' } });
  await app.waitForText('登录');
  assert.equal(app.host.log.match(/^Lumaquill automation unavailable: .+$/gm)?.length, 1, app.host.log);
  await app.quit();
  app.assertNoErrors();
});

test("the local services' certificate is trusted at their address, and no other there", async (t) => {
  const reaches = (app, url) =>
    app.page.evaluate((address) => fetch(address, { mode: 'no-cors' }).then(Boolean, () => false), url);

  const app = await launchApp(t, { program: PROBE_PROGRAM });
  assert.equal(await reaches(app, `https://127.0.0.1:${app.services.port}/`), false);
  assert.equal(await reaches(app, deployment.url), true);
  assert.equal(await reaches(app, `https://127.0.0.1:${app.services.port}/`), false);

  const stranger = await launchServices(t);
  const endpoint = `${app.services.dataDirectory}/endpoint.json`;
  writeFileSync(endpoint, JSON.stringify({ port: stranger.port }));
  await app.restart();
  assert.equal(await reaches(app, deployment.url), false);
});
