import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';
import { test } from 'node:test';
import sharp from 'sharp';
import { launchApp, launchServices, signUp } from '../support/index.js';
import { showFigures } from './home-figures.js';
import {
  deviceStoresMentioning,
  fillAuthForm,
  HOSTILE_NAME,
  launchSettled,
  openFromMe,
  shownTheme,
  signInAs,
  signOut,
  tablesMentioning,
  waitUntilGone,
} from './steps.js';

const MIB = 1024 * 1024;
const SUBMIT = '#authForm [type="submit"]';

const sessionUserId = (app) => app.page.evaluate(() => LumaquillApp.cloud.sessionUserId());

test('a new user registers once both consents are given, and is still signed in after a restart', async (t) => {
  const app = await launchApp(t);
  const canSubmit = () => app.page.$eval(SUBMIT, (button) => !button.disabled);
  await app.clickText('创建账号');
  await app.type('[name="displayName"]', HOSTILE_NAME);
  assert.equal(await canSubmit(), false);

  await app.clickText('《隐私政策》');
  await app.waitForText('版本 2026-10-15-r3', '#accountDialog');
  await app.page.evaluate(() => LumaquillHandleBack());
  await waitUntilGone(app, '#accountDialog');

  await fillAuthForm(app, { email: 'Lan@Example.com', password: 'first-password' });
  for (const box of ['[name="authConsent"]', '[name="crossBorderConsent"]']) {
    await app.click(box);
    assert.equal(await canSubmit(), false);
    await app.click(box);
  }
  await app.click(SUBMIT);
  await app.waitForToast(/^登录成功$/);
  assert.ok((await tablesMentioning(app.services, await sessionUserId(app))).includes('legal_consents'));

  await app.restart();
  await app.waitForText('首页');
  await showFigures(app);
  await app.waitForText(`${HOSTILE_NAME}，`);
  await openFromMe(app, HOSTILE_NAME);
  await app.waitForText(HOSTILE_NAME, '[data-action="edit-display-name"]');
  assert.deepEqual(await app.dialogs(), []);
});

test('Enter on the sign-in form with a consent box unticked says which one, beside the boxes', async (t) => {
  const app = await launchApp(t);
  const user = await signUp(app.services);
  await app.clickText('登录');
  await app.type('#authForm [name="email"]', user.email);
  await app.type('#authForm [name="password"]', user.password);
  const message = () => app.text('.auth-consent-message');
  const focusedBox = () => app.page.evaluate(() => document.activeElement?.getAttribute('name'));

  await app.press('Enter');
  await app.waitForText('请先阅读并同意用户协议和隐私政策', '.auth-consent-message');
  assert.equal(await focusedBox(), 'authConsent');
  await app.click('[name="authConsent"]');
  assert.equal(await message(), '');

  await app.page.focus('#authForm [name="password"]');
  await app.press('Enter');
  await app.waitForText('请阅读并单独同意境外处理说明', '.auth-consent-message');
  assert.equal(await focusedBox(), 'crossBorderConsent');
  await app.click('[name="crossBorderConsent"]');
  await app.page.focus('#authForm [name="password"]');
  await app.press('Enter');
  await app.waitForToast(/^登录成功$/);
});

/** Draws the text in the element's own font, and tells whether any of it came out in colour. */
function drawsInColour(selector, text) {
  const { font } = getComputedStyle(document.querySelector(selector));
  const context = Object.assign(document.createElement('canvas'), { width: 64, height: 64 }).getContext('2d');
  context.font = font.replace(/\d+(\.\d+)?px/, '40px');
  context.fillText(text, 4, 48);
  const pixels = context.getImageData(0, 0, 64, 64).data;
  for (let at = 0; at < pixels.length; at += 4) {
    const [red, green, blue] = pixels.subarray(at, at + 3);
    if (Math.max(red, green, blue) - Math.min(red, green, blue) > 64) return true;
  }
  return false;
}

test("a nickname's emoji is drawn by a colour face, not as a box", async (t) => {
  const services = await launchServices(t);
  const user = await signUp(services, { displayName: '小羽😀' });
  const app = await launchApp(t, { services, user });
  await app.waitForText('小羽😀，');
  assert.equal(await app.page.evaluate(drawsInColour, '.home-hero h1', '😀'), true);
});

test('a refused sign-in can be tried again, and one whose sheet was closed leaves no session', async (t) => {
  const app = await launchApp(t);
  const user = await signUp(app.services);
  await app.clickText('登录');
  await fillAuthForm(app, { ...user, password: 'not-the-password' });
  await app.click(SUBMIT);
  await app.waitForToast('邮箱或密码不正确');

  await app.type('[name="password"]', user.password);
  await app.page.evaluate(() => {
    const { cloud } = LumaquillApp;
    const signIn = cloud.signIn.bind(cloud);
    cloud.signIn = (...credentials) => {
      document.getElementById('modal').remove();
      return signIn(...credentials).finally(() => setTimeout(() => (globalThis.answered = true)));
    };
  });
  await app.click(SUBMIT);
  await app.page.waitForFunction(() => globalThis.answered);
  assert.equal(await sessionUserId(app), '');
});

test('nickname, e-mail address, password and photo are changed for good', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, app.user.displayName, '昵称');
  await app.type('[name="displayName"]', '新的昵称');
  await app.clickText('保存昵称');
  await app.waitForToast('昵称已更新');

  await app.click('[data-action="edit-email"]');
  await app.type('[name="email"]', 'Next@Example.com');
  await app.clickText('发送验证邮件');
  await app.waitForText('待验证 next@example.com');

  await app.type('#passwordForm input', 'second-password');
  await app.clickText('保存新密码');
  await app.waitForToast('密码已更新');

  const choose = async (name, bytes) => {
    await writeFile(`${app.home}/${name}`, bytes);
    await (await app.page.$('#avatarInput')).uploadFile(`${app.home}/${name}`);
  };
  await choose('huge.png', Buffer.alloc(16 * MIB));
  await app.waitForToast('头像上传失败：头像原图不能超过 15MB');
  await choose('broken.png', 'not a picture');
  await app.waitForToast('头像上传失败：图片无法读取，请换一张重试');
  const raw = { width: 2560, height: 1640, channels: 3 };
  await choose(
    'noise.png',
    await sharp(randomBytes(raw.width * raw.height * raw.channels), { raw })
      .png()
      .toBuffer(),
  );
  assert.ok((await readFile(`${app.home}/noise.png`)).length > 12 * MIB);
  await app.waitForToast('头像已更新');

  await signOut(app);
  await signInAs(app, { email: app.user.email, password: 'second-password' });
  await openFromMe(app);
  await app.waitForText('新的昵称');
  await app.page.waitForFunction(() => document.querySelector('.me-identity img')?.naturalWidth === 1024);
  const photo = await app.services.fetch(
    `${app.services.url}/storage/v1/object/public/avatars/${app.user.id}/avatar.jpg`,
  );
  const { format, size } = await sharp(await photo.arrayBuffer()).metadata();
  assert.equal(format, 'jpeg');
  assert.ok(size < MIB);
});

test('a second account sees nothing of the first, whose unsent changes wait for it', async (t) => {
  const app = await launchSettled(t);
  const other = await signUp(app.services, { displayName: '另一位' });
  const records = () =>
    app.page.evaluate(() => {
      const { marks, settings } = LumaquillApp.state;
      return { marked: Object.keys(marks.words), extraBatch: settings.extraBatch };
    });

  await app.services.kill();
  await app.page.evaluate(() => {
    const { state } = LumaquillApp;
    state.marks.words[7] = { favorite: false, manualMastered: true, updatedAt: Date.now() };
    state.pendingSync.marks['word:7'] = Date.now();
    Object.assign(state.settings, { extraBatch: 25, themeKey: 'night-study' });
    LumaquillApp.saveSettings();
  });
  await signOut(app);
  await app.services.restart();

  await signInAs(app, other);
  assert.deepEqual(await records(), { marked: [], extraBatch: 10 });
  assert.equal(await shownTheme(app), 'clear-blue');
  assert.ok(!(await app.page.evaluate(() => JSON.stringify(LumaquillApp.state))).includes(app.user.id));

  await signOut(app);
  await signInAs(app, app.user);
  assert.deepEqual(await records(), { marked: ['7'], extraBatch: 25 });
  assert.equal(await shownTheme(app), 'night-study');
});

test('a deleted account is in no store, here or at the services', async (t) => {
  const app = await launchSettled(t);
  const { id, password } = app.user;
  await app.page.evaluate((owner) => {
    localStorage.setItem(`lumaquill_lookup_history_v1:${owner}`, '["word"]');
    sessionStorage.setItem(`lumaquill-word-note-draft:${owner}:word:1`, 'draft');
  }, id);
  await app.page.evaluate(async (owner) => {
    // A chapter read to its end, as the article reader leaves it.
    const request = indexedDB.open('lumaquill_article_reading_v1', 1);
    request.onupgradeneeded = () =>
      request.result.createObjectStore('progress', { keyPath: 'id' }).createIndex('ownerId', 'ownerId');
    const database = await new Promise((resolve, reject) =>
      Object.assign(request, { onsuccess: () => resolve(request.result), onerror: reject }),
    );
    const row = { id: `${owner}:article:1`, ownerId: owner, key: 'article:1', aliases: [], pending: false };
    const write = database.transaction('progress', 'readwrite');
    write.objectStore('progress').put({ ...row, completedAt: '2026-01-01T00:00:00Z', updatedAt: 1 });
    await new Promise((resolve, reject) => Object.assign(write, { oncomplete: resolve, onerror: reject }));
    database.close();
  }, id);
  const before = await deviceStoresMentioning(app, id);
  assert.ok(before.includes('lumaquill_learning_v1/runtime'));
  assert.ok(before.includes('lumaquill_article_reading_v1/progress'));

  await openFromMe(app, '账号与安全', '注销账号');
  await app.type('#accountDialog [name="password"]', 'not-the-password');
  await app.click('[name="confirmed"]');
  await app.click('#accountDialog [type="submit"]');
  await app.waitForText('密码', '.account-message');
  await app.type('#accountDialog [name="password"]', password);
  await app.click('#accountDialog [type="submit"]');
  await app.waitForToast(/^账号已注销$/);

  assert.deepEqual(await deviceStoresMentioning(app, id), []);
  await app.restart();
  await app.waitForText('创建账号');
  assert.deepEqual(await deviceStoresMentioning(app, id), []);
  assert.deepEqual(await tablesMentioning(app.services, id), []);
});

test('a teacher invites a student, who accepts and later leaves', async (t) => {
  const teacher = await launchSettled(t, { role: 'teacher' });
  const { services } = teacher;
  const student = await launchSettled(t, {
    services,
    user: await signUp(services, { role: 'student', displayName: HOSTILE_NAME }),
  });

  await openFromMe(teacher, '查看身份');
  await teacher.type('#accountDialog [name="email"]', student.user.email);
  await teacher.clickText('邀请');
  await teacher.waitForText('学生确认后将建立关系');

  await openFromMe(student, '查看身份', '同意');
  await student.waitForText('已建立师生关系');
  await teacher.press('Escape');
  await teacher.clickText('查看身份');
  await teacher.waitForText(HOSTILE_NAME, '#accountDialog');

  await student.clickText('解除关系');
  await student.waitForText(/暂无教师[^]*师生关系已解除/);

  await services.kill();
  await teacher.press('Escape');
  await teacher.clickText('查看身份');
  await teacher.waitForText('网络连接失败', '#accountDialog');
  await services.restart();
  await teacher.clickText('重试');
  await teacher.waitForText('暂无学生');
});
