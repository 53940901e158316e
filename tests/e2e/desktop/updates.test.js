import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';
import { KEYED_HOST_PROGRAM } from '../support/host.js';
import { launchApp, launchServices, temporaryDirectory, waitUntil } from '../support/index.js';

const INSTALLER = '#!/bin/sh\necho "$1" >"$HOME/installed"\n';
const SHEET = '#modal[data-modal-kind="update"]';
const VISIBLE_CLOSE = ':is([data-action="modal-close"]:not([hidden]), .universal-modal-close)';

/** Publishes releases as docs/releases.md says, with a key made for this test. */
async function publisher(t) {
  const services = await launchServices(t);
  const keys = temporaryDirectory(t);
  execFileSync('minisign', ['-G', '-W', '-p', `${keys}/public`, '-s', `${keys}/secret`]);
  const folder = `${services.dataHome}/Lumaquill/services/storage/app-releases/windows-x86_64`;
  mkdirSync(folder, { recursive: true });

  function publish(release, installer = INSTALLER) {
    writeFileSync(`${folder}/setup.exe`, installer);
    execFileSync('minisign', ['-S', '-s', `${keys}/secret`, '-m', `${folder}/setup.exe`]);
    writeFileSync(`${folder}/latest.json`, JSON.stringify({ file: 'setup.exe', ...release }));
  }
  const env = {
    LUMAQUILL_TEST_UPDATE_KEY: readFileSync(`${keys}/public`, 'base64'),
    LUMAQUILL_TEST_INSTALL_TIME_LIMIT: '2',
  };
  return {
    services,
    publish,
    package: `${folder}/setup.exe`,
    keyed: { services, env, program: KEYED_HOST_PROGRAM },
  };
}

test('a changed package is refused without locking the learner out; the signed one is run, and the app starts again', async (t) => {
  const releases = await publisher(t);
  releases.publish({ version: '99.0.0', notes: '更快\n\n<b>更稳</b>', mandatory: true });
  const app = await launchApp(t, releases.keyed);
  await app.waitForText('<b>更稳</b>', SHEET);
  assert.equal(await app.page.$(`${SHEET} ${VISIBLE_CLOSE}`), null);

  writeFileSync(releases.package, INSTALLER.replace('$1', '$2'));
  await app.clickText('下载并重启更新');
  await app.waitForToast('无法启动更新：更新包签名校验失败');
  await app.waitForText('更新未完成：更新包签名校验失败', SHEET);
  assert.notEqual(await app.page.$(`${SHEET} ${VISIBLE_CLOSE}`), null, 'the learner may go on');
  assert.equal(existsSync(`${app.home}/installed`), false);

  writeFileSync(releases.package, INSTALLER);
  await app.clickText('重新下载');
  const starts = () => app.host.log.match(/Lumaquill temporary directory/g).length;
  await waitUntil(
    () => starts() === 2,
    () => `a second start:\n${app.host.log}`,
  );
  assert.equal(readFileSync(`${app.home}/installed`, 'utf8'), '--passive\n');
});

test('an installer that never ends is stopped, and the learner may go on', async (t) => {
  const releases = await publisher(t);
  releases.publish({ version: '99.0.0', mandatory: true }, '#!/bin/sh\nexec sleep 600\n');
  const app = await launchApp(t, releases.keyed);
  await app.clickText('下载并重启更新');
  await app.waitForText('下载完成，正在安装并重启应用', SHEET);
  await app.waitForText('更新未完成：安装程序在 2 秒内没有完成，已停止', SHEET);
  await app.waitForText('重新下载', `${SHEET} [data-action="install-update"]:not([disabled])`);
  await app.press('Escape');
  await app.page.waitForFunction((sheet) => !document.querySelector(sheet), {}, SHEET);
});

test('a skipped release is shown only on request; without a key no release is offered for installing, nor holds the learner', async (t) => {
  const { services, publish } = await publisher(t);
  const app = await launchApp(t, { services, role: 'user' });
  const checkAutomatically = () =>
    app.page.evaluate(() => LumaquillApp.updates.runAutomaticUpdateCheck('login', true));
  await app.page.waitForFunction(
    () => LumaquillApp.state.ui.updateCheckedAt && !LumaquillApp.session.authLoading,
  );
  await app.click('[data-route="me"]');
  await app.clickText('检查更新');
  await app.waitForToast('已是最新版本');

  publish({ version: '99.0.0' });
  await app.clickText('安装方式');
  await checkAutomatically();
  assert.equal(await app.page.$(SHEET), null, 'it waits for the open sheet');
  await app.press('Escape');
  await app.clickText('跳过此版本');
  await app.waitForToast('已跳过 V99.0.0');
  await checkAutomatically();
  assert.equal(await app.page.$(SHEET), null);
  await app.clickText('检查更新');
  await app.waitForText('本次更新包含体验优化与问题修复。', SHEET);

  publish({ version: '99.1.0', mandatory: true });
  await checkAutomatically();
  await app.waitForText('此副本无法自行更新', SHEET);
  assert.equal(await app.page.$(`${SHEET} [data-action="install-update"]`), null);
  await app.press('Escape');
  await app.page.waitForFunction((sheet) => !document.querySelector(sheet), {}, SHEET);
  await checkAutomatically();
  await app.clickText('跳过此版本');
  await app.waitForToast('已跳过 V99.1.0');
  await checkAutomatically();
  assert.equal(await app.page.$(SHEET), null, 'a mandatory release that cannot be installed can be skipped');
});

test('the install sheet offers only what can be installed, and saves the installer beside earlier copies', async (t) => {
  const { services, publish } = await publisher(t);
  publish({ version: '1.0.0' });
  const app = await launchApp(t, { services, role: 'user' });
  for (const name of ['setup.exe', 'setup (1).exe']) writeFileSync(`${app.downloads}/${name}`, 'older');

  await app.click('[data-route="me"]');
  await app.clickText('安装方式');
  await app.waitForText('选择一种方式安装或打开澜羽。');
  assert.equal(await app.page.$('[data-install-platform="android"], [data-action="open-web-version"]'), null);
  await app.waitForText('电脑 Linux 版', '[data-install-platform="windows"]');
  await app.click('[data-install-platform="windows"]');
  await app.waitForToast('已保存到「下载」文件夹：setup (2).exe');
  assert.deepEqual(readdirSync(app.downloads).sort(), ['setup (1).exe', 'setup (2).exe', 'setup.exe']);
  assert.equal(readFileSync(`${app.downloads}/setup (2).exe`, 'utf8'), INSTALLER);

  const phones = `${services.dataHome}/Lumaquill/services/storage/app-releases/android`;
  mkdirSync(phones, { recursive: true });
  writeFileSync(`${phones}/lumaquill.apk`, 'apk');
  writeFileSync(`${phones}/latest.json`, JSON.stringify({ version: '2.0.0', file: 'lumaquill.apk' }));
  await app.clickText('安装方式');
  await app.waitForText('V2.0.0', '[data-install-platform="android"]');
});
