import assert from 'node:assert/strict';
import { test } from 'node:test';

import { goTo, launchLearner } from '../collections/steps.js';
import { launchServices, signUp } from '../support/index.js';
import { field } from './steps.js';

const POLICY = '#dictationExportPolicy';
const SHOTS = process.env.LUMAQUILL_SHOTS;

const studiedBookKey = (app) =>
  app.page.evaluate(
    () =>
      `${LumaquillApp.state.library.contentType === 'phrase' ? 'phrase' : 'word'}:${LumaquillApp.book.currentBookCode()}`,
  );

async function exportCsv(app) {
  await goTo(app, 'export');
  await app.page.select(field('range'), 'all');
  await app.clickText('导出 CSV');
}

test('an administrator chooses the official books that learners may export, and the export page keeps to it', async (t) => {
  const services = await launchServices(t);
  const admin = await launchLearner(t, { services, user: await signUp(services, { role: 'admin' }) });
  const learner = await launchLearner(t, { services, user: await signUp(services, { role: 'student' }) });
  const studied = await studiedBookKey(learner);

  await goTo(admin, 'me');
  await admin.clickText('默写导出策略');
  await admin.waitForText('尚未设置，当前允许导出全部官方词书', POLICY);
  await admin.click(`${POLICY} [name="allowAll"]`);
  await admin.clickText('保存');
  // A choice that allows nothing is explained beside the button, and nothing is saved.
  await admin.waitForText('请至少选择一本允许导出的词书', `${POLICY} .export-policy-error`);
  const other = await admin.page.$eval(
    `${POLICY} [name="book"]:not([value="${studied}"])`,
    (box) => (box.click(), box.value),
  );
  await admin.clickText('保存');
  await admin.waitForToast('默写导出策略已保存');
  for (const theme of SHOTS ? ['clear-blue', 'night-study'] : []) {
    await admin.page.evaluate((key) => (document.documentElement.dataset.theme = key), theme);
    await admin.screenshot(`${SHOTS}/export-policy-${theme}.png`);
  }
  assert.deepEqual(
    await admin.page.$$eval(`${POLICY} [name="book"]:checked`, (boxes) => boxes.map(({ value }) => value)),
    [other],
  );

  await exportCsv(learner);
  await learner.waitForToast('管理员尚未开放这本词书的默写导出');

  await admin.page.click(`${POLICY} [name="book"][value="${studied}"]`);
  await admin.clickText('保存');
  await admin.waitForToast('默写导出策略已保存');
  await exportCsv(learner);
  await learner.waitForDownload(/_all_.*\.csv$/);
});
