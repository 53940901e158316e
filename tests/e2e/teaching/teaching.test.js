import assert from 'node:assert/strict';
import { test } from 'node:test';

import { addDateKey, currentStudyDay } from '../../../web/lib/dates.js';
import { finishQueue, nextQuestion } from '../study/steps.js';
import { launchApp, launchServices, signUp } from '../support/index.js';
import { createBook, openBook } from '../wordbooks/steps.js';
import { goBack, openStudent, openTab, recordDay, waitForUpload } from './steps.js';

/** A zone in which it is now about noon, so that the study day and the calendar day agree throughout. */
function zoneAtNoon() {
  const hoursBehind = new Date().getUTCHours() - 12;
  return `Etc/GMT${hoursBehind < 0 ? '' : '+'}${hoursBehind}`;
}
process.env.TZ = zoneAtNoon();
const env = { TZ: process.env.TZ };

async function openIdentity(app) {
  await openTab(app, 'me');
  await app.page.evaluate(() => LumaquillApp.account.accountControls().showIdentity());
}

test('what a student answers in an assigned book reaches their teacher, and nobody else', async (t) => {
  const services = await launchServices(t);
  const start = async (role, displayName) =>
    launchApp(t, { services, env, user: await signUp(services, { role, displayName }) });
  const [teacher, student] = [await start('teacher', '王老师'), await start('student', '小明')];
  for (const daysAgo of [14, 2, 1])
    await recordDay(services, student.user, addDateKey(currentStudyDay(), -daysAgo));

  await openIdentity(teacher);
  await teacher.type('input[name="email"]', student.user.email);
  await teacher.press('Enter');
  await teacher.waitForText('学生确认后将建立关系');
  await teacher.press('Escape');
  await openIdentity(student);
  await student.clickText('同意');
  await student.waitForText('已建立师生关系');
  await student.press('Escape');

  await createBook(teacher, '第一单元', ['apple 苹果', 'river 河流', 'zorblat 怪词']);
  await teacher.clickText('布置给学生');
  await teacher.clickText('确认布置');
  await teacher.waitForText('请至少选择一名学生');
  await teacher.click('#modal label', '小明');
  await teacher.clickText('确认布置');
  await teacher.waitForToast('已布置给 1 名学生');
  await teacher.waitForText('1 个布置');

  await student.restart();
  await openTab(student, 'people');
  await student.waitForText('3 词 · v1 · 每日 30 词');
  await student.clickText('继续学习');
  await student.clickText('开始学习');
  let misses = 0;
  const asked = await finishQueue(student, { isCorrect: ({ word }) => word !== 'apple' || ++misses > 3 });
  const accuracy = Math.round((100 * (asked.length - 3)) / asked.length);
  await waitForUpload(student);

  await openTab(student, 'stats');
  await student.waitForText(/今日学习 \/ 复习\s+3词 \/ 0词[^]*连续学习天数\s+3天/);
  await student.clickText('学习诊断');
  await student.waitForText(new RegExp(`${asked.length}次作答[^]*apple 已累计答错 3 次`));
  await student.clickText('进行针对训练 · 1词');
  const { word, direction } = await nextQuestion(student);
  assert.deepEqual([word, direction], ['apple', 'en_to_zh']);

  await teacher.restart();
  await openStudent(teacher, '小明');
  await teacher.waitForText(/已开始 3 · 初学完成 3\/3 · 待复习 0\s+今日开始 3\/30[^]*重点加强\s+1 词/);
  const dots = await teacher.page.$$eval('.trend-plot title', (titles) =>
    titles.map((title) => title.textContent),
  );
  assert.ok(dots.includes('今 学习 3'), dots.join());
  await teacher.clickText('重点加强');
  await teacher.waitForText(/apple[^]*错 3 次/);
  await goBack(teacher);
  await teacher.clickText('学习记录');
  await teacher.waitForText('zorblat');
  assert.deepEqual((await teacher.text('.page')).match(/正确|错误/g).length, asked.length);
  await goBack(teacher);

  await teacher.clickText('学习报告');
  await teacher.waitForText(new RegExp(`首次作答正确率\\s+${accuracy}%[^]*apple\\s+首次答错 3 次`));
  await teacher.type('[name="teacherComment"]', '<b>继续加油</b>');
  await teacher.clickText('保存教师内容');
  await teacher.waitForToast('教师内容已保存');
  await teacher.clickText('周报');
  await teacher.waitForText(new RegExp(`3\\s+0\\s+${accuracy}%[^]*本周重点词汇\\s+apple`));
  assert.equal(await teacher.page.$eval('[name="teacherComment"]', ({ value }) => value), '');

  await openTab(student, 'people');
  await student.clickText('学习报告');
  await student.waitForText(/<b>继续加油<\/b>\s+明日建议\s+教师暂未填写/);

  await openBook(teacher, '第一单元');
  await teacher.click('summary', '查看布置与学习进度');
  await teacher.waitForText('已学 3 / 3 · 掌握 0');
  await teacher.clickText('取消布置');
  await teacher.waitForText(/0 个布置[^]*v1 · 已取消/);

  await teacher.quit();
  const stranger = await start('teacher', '李老师');
  await openTab(stranger, 'people');
  await stranger.waitForText('暂无已分配学生');
  const refusals = {
    'student-detail': /读取失败：.*无权查看/,
    'learning-records': /读取失败：.*无权查看/,
    'weak-words': /学生查看范围已失效，请返回后重新选择学生/,
    reports: /读取失败：.*无权查看/,
  };
  for (const [route, refusal] of Object.entries(refusals)) {
    await stranger.page.evaluate(
      (id, to) => {
        LumaquillApp.state.ui.studentId = id;
        LumaquillApp.navigateTo(to);
      },
      student.user.id,
      route,
    );
    await stranger.waitForText(refusal);
    assert.doesNotMatch(await stranger.text(), /小明|apple/);
  }
});

test('a task sets the day of the student, and an administrator can end it', async (t) => {
  const services = await launchServices(t);
  const teacher = await launchApp(t, {
    services,
    env,
    user: await signUp(services, { role: 'teacher', displayName: '王' }),
  });
  const user = await signUp(services, { teacher: teacher.user, displayName: '小红' });

  await teacher.restart();
  await openStudent(teacher, '小红');
  for (const daily of ['9', '12']) {
    await teacher.clickText('布置任务');
    await teacher.type('#modal [name="dailyNewWords"]', daily);
    await teacher.type('#modal [name="note"]', '每天坚持');
    await teacher.clickText('创建任务');
    await teacher.waitForToast('学习任务已创建');
  }
  await teacher.waitForText(/每日新词 12[^]*新词 0\/12[^]*每日新词 9[^]*已替换/);
  await teacher.quit();

  const student = await launchApp(t, { services, env, user });
  await student.waitForText('王教师布置');
  await openTab(student, 'people');
  await student.waitForText(/每日新词 12 · 按系统到期复习[^]*每天坚持[^]*历史任务[^]*已替换/);
  await student.clickText('继续完成');
  await nextQuestion(student);
  assert.equal(await student.page.evaluate(() => LumaquillApp.plan.todayTarget()), 12);
  await student.quit();

  const admin = await launchApp(t, { services, env, role: 'admin' });
  await openTab(admin, 'people');
  await admin.waitForText(/0 名普通用户 · 1 名学生 · 2 名教学人员[^]*暂无待处理/);
  // The teaching staff are the teachers and the administrators; the tile counts the teachers alone.
  await admin.waitForText(/全部账号\s*3\s*普通用户\s*0\s*学生\s*1\s*教师\s*1/, '.stats-tiles');
  await openStudent(admin, '小红');
  await admin.clickText('结束任务');
  await admin.waitForToast('任务已结束');
  await admin.waitForNoText('进行中');
  await admin.click('[data-action="set-role"][data-role="user"]');
  await admin.waitForNoText('学习任务');
  await goBack(admin);
  await admin.waitForText('1 名普通用户 · 0 名学生');
});
