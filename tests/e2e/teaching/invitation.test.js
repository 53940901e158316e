import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchApp, launchServices, signUp } from '../support/index.js';
import { fillAuthForm } from '../shell/steps.js';
import { openTab } from './steps.js';

const LEARNER = { email: 'hong@example.com', password: 'plum-blossom' };

test('a learner who registered alone accepts a teacher’s invitation on the home page and becomes their student', async (t) => {
  const services = await launchServices(t);
  const teacherAccount = await signUp(services, { role: 'teacher', displayName: '王老师' });
  const teacher = await launchApp(t, { services, user: teacherAccount });
  const learner = await launchApp(t, { services });
  await learner.clickText('创建账号');
  await learner.type('[name="displayName"]', '小红');
  await fillAuthForm(learner, LEARNER);
  await learner.click('#authForm [type="submit"]');
  await learner.waitForToast(/^登录成功$/);

  await openTab(teacher, 'people');
  await teacher.waitForText('暂无已分配学生');
  await teacher.clickText('邀请学生');
  await teacher.type('#accountDialog input[name="email"]', LEARNER.email);
  await teacher.press('Enter');
  await teacher.waitForText('学生确认后将建立关系');
  await teacher.waitForText('等待对方同意', '#accountDialog');
  await teacher.waitForText(LEARNER.email, '#accountDialog');
  await teacher.press('Escape');
  await teacher.waitForText(/等待同意的邀请[^]*hong@example\.com/);

  await openTab(learner, 'home');
  await learner.waitForText('王老师 邀请你成为学生', '.home-invitations');
  await learner.click('.home-invitations [data-accept="true"]');
  await learner.waitForToast('已建立师生关系');
  await learner.page.waitForSelector('nav [data-route="people"]');
  await learner.page.waitForFunction(() => !document.querySelector('.home-invitations'));

  await teacher.restart();
  await openTab(teacher, 'people');
  await teacher.waitForText('1 名已分配学生');
  await teacher.waitForText('小红', '[data-open-student]');
  assert.doesNotMatch(await teacher.text(), /等待同意的邀请/);
});
