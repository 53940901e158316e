import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { HOSTILE_NAME, openFromMe } from '../shell/steps.js';
import { nextQuestion } from '../study/steps.js';
import { waitUntil } from '../support/index.js';
import { goTo, launchLearner } from './steps.js';

async function openForm(app) {
  await app.click('[data-action="study-filter"]');
  await app.clickText('纠错反馈');
  await app.page.waitForSelector('#wordFeedbackForm');
}

async function submit(app, type, description, toast) {
  await app.page.select('#wordFeedbackForm [name="type"]', type);
  await app.type('#wordFeedbackForm [name="description"]', description);
  await app.clickText('提交反馈');
  await app.waitForToast(toast);
}

test('two learners report a word, one of them offline, and both see how the administrator resolved it', async (t) => {
  const online = await launchLearner(t);
  const { services } = online;
  const offline = await launchLearner(t, { services, role: 'user' });
  const admin = await launchLearner(t, { services, role: 'admin' });

  await online.click('[data-home-study="new"]');
  const { word, id } = await nextQuestion(online);
  await offline.page.evaluate((wordId) => {
    const { book, study } = LumaquillApp;
    study.openQuickStudy(book.itemByIdentity(`word:${wordId}`), 'home');
  }, id);

  await offline.page.setOfflineMode(true);
  await openForm(offline);
  await submit(offline, 'meaning', HOSTILE_NAME, '反馈已保存，联网后自动同步');
  await offline.page.setOfflineMode(false);
  await offline.page.evaluate(() => dispatchEvent(new Event('online')));
  await waitUntil(async () => (await services.call('/v1/feedback', { user: offline.user })).items.length);

  await openForm(online);
  await submit(online, 'other', '  ', '选择“其他”时请填写问题描述');
  await submit(online, 'meaning', '少了一个意思', '反馈已提交，感谢你帮助完善词库');

  await goTo(admin, 'word-corrections');
  await admin.waitForText('2 人反馈');
  await admin.clickText('导出当前筛选 TXT · 2 条');
  const exported = await readFile(await admin.waitForDownload(/^Lumaquill_单词报错_.*\.txt$/), 'utf8');
  assert.ok(exported.includes(`1. ${word}\r\n反馈类型：中文释义有误\r\n反馈人数：2 人 / 2 条`), exported);

  await admin.click('[data-correction-group]');
  await admin.waitForText('（正确项）', '#modal');
  await admin.waitForText(HOSTILE_NAME, '#modal');
  await admin.waitForText('中文释义', '[data-current-snapshot]');
  await admin.type('[name="adminNote"]', '已补充释义');
  await admin.click('[data-correction-mark="resolved"]');
  await admin.waitForToast('已标记为已修复');
  await admin.waitForText('没有符合条件的反馈');

  for (const learner of [online, offline]) {
    await goTo(learner, 'home');
    await openFromMe(learner, '我的反馈');
    await learner.waitForText(/已修复[\s\S]*处理结果\s*已补充释义[\s\S]*处理于/, '.feedback-card');
  }
});
