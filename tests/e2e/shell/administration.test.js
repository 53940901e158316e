import assert from 'node:assert/strict';
import { test } from 'node:test';
import { signUp } from '../support/index.js';
import { HOSTILE_NAME, launchSettled, waitUntilGone } from './steps.js';

/** Shows the controls for one account by themselves, from what the services say now. */
function showControls(app, id) {
  return app.page.evaluate(async (targetId) => {
    const { cloud, account, root, getProfile } = LumaquillApp;
    const [target] = await cloud.getProfilesByIds([targetId]);
    const markup = account.administration.controlsMarkup(target, [getProfile()], []);
    root.innerHTML = markup[Symbol.for('lumaquill.markup')];
  }, id);
}

async function launchWithStudent(t) {
  const app = await launchSettled(t, { role: 'admin' });
  await app.page.evaluate(() => LumaquillApp.navigateTo('about-app'));
  const student = await signUp(app.services, { role: 'student', displayName: HOSTILE_NAME });
  await showControls(app, student.id);
  return { app, student };
}

test('an administrator assigns a student, grants the relay and changes a role, but not their own', async (t) => {
  const { app, student } = await launchWithStudent(t);
  const asStudent = (path, body) => app.services.call(path, { user: student, body });

  await app.page.select('[data-assignment] select', app.user.id);
  await app.clickText('保存');
  await app.waitForToast('分配已保存');
  const rows = await asStudent('/rest/v1/rpc/get_teaching_relationship_rows', {});
  assert.ok(rows.some(({ kind }) => kind === 'teacher'));

  await showControls(app, student.id);
  await app.clickText('开通权限');
  await app.waitForToast('自定义 AI 接口权限已保存');

  await showControls(app, student.id);
  await app.clickText('教师');
  await app.waitForToast('账号角色已改为教师');
  assert.deepEqual(await asStudent(`/rest/v1/profiles?select=role&id=eq.${student.id}`), [
    { role: 'teacher' },
  ]);

  await showControls(app, app.user.id);
  assert.deepEqual(await app.page.$$('#content button:enabled'), []);
});

/** The failure said in the card of the control with this text, if any. */
function failureBeside(text) {
  const control = [...document.querySelectorAll('#content button')].find((button) =>
    button.textContent.includes(text),
  );
  return control?.closest('.card')?.querySelector('[data-failure]')?.textContent ?? '';
}

test("an administrator's change that fails is said in the card of its control, until one succeeds", async (t) => {
  const { app, student } = await launchWithStudent(t);
  await app.services.kill();
  await app.clickText('开通权限');
  await app.page.waitForFunction(failureBeside, {}, '开通权限');
  await app.clickText('教师');
  await app.page.waitForFunction(failureBeside, {}, '教师');
  const said = [
    await app.page.evaluate(failureBeside, '开通权限'),
    await app.page.evaluate(failureBeside, '教师'),
  ];
  assert.deepEqual(said, ['保存失败：网络连接失败，请稍后重试', '角色修改失败：网络连接失败，请稍后重试']);

  await app.services.restart();
  await showControls(app, student.id);
  await app.clickText('开通权限');
  await app.waitForToast('自定义 AI 接口权限已保存');
  assert.equal(await app.page.evaluate(failureBeside, '撤销权限'), '');
});

test('deleting another account needs its exact address, and a partial deletion is resumed', async (t) => {
  const { app, student } = await launchWithStudent(t);
  async function confirm(confirmation, password) {
    await app.type('[name="confirmation"]', confirmation);
    await app.type('#modal [name="password"]', password);
    await app.click('#modal [type="submit"]');
  }
  await app.clickText('永久注销账号');
  await app.waitForText(HOSTILE_NAME, '#modal');

  await confirm(student.email.toUpperCase(), app.user.password);
  await app.waitForText('不一致，请重新确认');
  assert.equal(await app.page.$eval('#modal [name="password"]', ({ value }) => value), '');
  await confirm(student.email, 'not-the-password');
  await app.waitForText('注销失败：');

  // The local services delete in one transaction; only hosted ones can stop half-way.
  await app.page.evaluate(() => {
    const { cloud } = LumaquillApp;
    const { adminDeleteAccount } = cloud;
    cloud.adminDeleteAccount = () => {
      cloud.adminDeleteAccount = adminDeleteAccount;
      return new Promise(
        (_, reject) => (globalThis.stopHalfWay = () => reject({ data: { deletion_pending: true } })),
      );
    };
  });
  await confirm(student.email, app.user.password);
  await app.waitForText('正在注销，请勿重复提交。');
  await app.press('Escape');
  await app.page.evaluate(() => globalThis.stopHalfWay());
  await app.waitForText('继续清理', '#modal [type="submit"]');

  await confirm(`  ${student.email} `, app.user.password);
  await app.waitForToast('账号已永久注销');
  await waitUntilGone(app, '#modal');
  assert.deepEqual(
    await app.page.evaluate((id) => LumaquillApp.cloud.getProfilesByIds([id]), student.id),
    [],
  );
});
