import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { goTo, launchLearner } from '../collections/steps.js';
import { createBook } from '../wordbooks/steps.js';
import { bookWords, EXPORT_PDF, field, launchTeacher, pageCount, scanPage, visit } from './steps.js';

/** Leaves the teacher on the export page of a new book with 51 words. */
async function openTeacherBook(app) {
  const words = [...(await bookWords(app, 50)), 'zorblat'];
  await createBook(
    app,
    '第一单元',
    words.toReversed().map((word, index) => `${word}\t释义甲${index + 1}`),
  );
  await app.clickText('生成默写卷');
  await app.waitForText('共 51 题');
}

test('a printed paper opens its answers only while the teacher allows it', async (t) => {
  const { app, services } = await launchTeacher(t);
  await openTeacherBook(app);
  await app.type(field('title'), '<b>周测</b>');
  await app.page.select(field('direction'), 'zh_to_en');
  await app.click(EXPORT_PDF);
  await app.waitForToast('试卷已创建，共 51 题');

  const pdf = await app.waitForDownload(/^Lumaquill_dictation_[\d-]{10}_[0-9a-f]{8}\.pdf$/);
  assert.equal(await pageCount(pdf), 2);
  assert.equal(await scanPage(pdf, 2), null);
  const address = await scanPage(pdf, 1);
  assert.equal(address, await app.page.$eval('[data-answer-url]', ({ value }) => value));
  const stored = await app.page.evaluate(() => JSON.stringify([LumaquillApp.state, { ...localStorage }]));
  assert.ok(!stored.includes(new URL(address).searchParams.get('token')));
  const closed = await visit(services, address);
  assert.match(closed, /&lt;b&gt;周测.*答案暂未开放/s);
  assert.doesNotMatch(closed, /zorblat|释义甲/);

  await goTo(app, 'people');
  await app.click('[data-route="teacher-dictations"]');
  await app.clickText('开放设置');
  await app.page.select('#modal [name="policy"]', 'scheduled');
  await app.click('#modal [type="submit"]');
  await app.waitForToast('开放设置已保存');
  await app.waitForText(/预计 .* 开放/);
  await app.clickText('立即开放');
  await app.waitForToast('答案已开放');
  assert.match(await visit(services, address), /释义甲1<.*zorblat/);
  await app.clickText('撤销二维码');
  await app.waitForText('已撤销', '.paper-card');
  const actions = await app.page.$$eval('.paper-card button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(
    actions.filter((label) => label !== '取消布置'),
    ['删除此试卷'],
  );
  assert.match(await visit(services, address), /试卷暂不可访问/);
  await app.clickText('删除此试卷');
  await app.clickText('确认删除');
  await app.waitForText('还没有默写试卷');
});

test('a student marks one of eight wrong, and that word joins the weak list', async (t) => {
  const { app: teacher, services, student: user } = await launchTeacher(t);
  await openTeacherBook(teacher);
  await teacher.type(field('rangeEnd'), '8');
  await teacher.page.select(field('answerPolicy'), 'immediate');
  await teacher.click(EXPORT_PDF);
  await teacher.waitForToast('试卷已创建，共 8 题');
  await goTo(teacher, 'teacher-dictations');
  await teacher.clickText('布置学生');
  await teacher.click('#modal .check', '小明');
  await teacher.clickText('确认布置');
  await teacher.waitForText('待查看');

  const student = await launchLearner(t, { services, user });
  await goTo(student, 'people');
  await student.waitForText('默写任务');
  await student.clickText('查看答案');
  await student.clickText('跳过自评');
  await student.clickText('重新自评');
  const mark = (number, choice) =>
    student.click(`.answer-row:nth-child(${number}) [data-dictation-mark="${choice}"]`);
  await mark(1, 'wrong');
  for (let number = 2; number <= 8; number += 1) await mark(number, 'correct');
  await student.clickText('提交学生自评');
  await student.waitForToast('请选择第 1 题的错误类型');
  await mark(1, 'spelling');
  await student.clickText('提交学生自评');
  await student.waitForText(/87\.5分\s*正确 7 · 错误 1 · 共 8 题[\s\S]*自评错误 · 拼写错误/);
  await student.clickText('查看重点加强');
  await student.waitForText(/当前有 1 个词需要加强[\s\S]*zorblat/);

  await teacher.clickText('刷新');
  await teacher.waitForText(/学生自评 87\.5 分 · 错 1 题[\s\S]*拼写错误 1[\s\S]*1\. zorblat\s*1 次/);
  const facts = await services.call('/rest/v1/rpc/get_learning_diagnosis_facts', { user, body: {} });
  assert.deepEqual(facts.self_assessment_errors.by_type, [{ error_type: 'spelling', count: 1 }]);
});

test('a paper that is not printed leaves no live code behind', async (t) => {
  const { app, services } = await launchTeacher(t);
  await openTeacherBook(app);
  const liveCodes = async () => {
    const { papers } = await services.call('/rest/v1/rpc/get_teacher_content_dashboard', {
      user: app.user,
      body: {},
    });
    return papers.map((paper) => paper.active_token_count);
  };

  await app.page.evaluate(() => (HTMLCanvasElement.prototype.toBlob = (done) => done(null)));
  await app.click(EXPORT_PDF);
  await app.waitForToast('试卷导出失败：PDF 页面生成失败，二维码已撤销');
  assert.deepEqual(await liveCodes(), [0]);

  const outcome = await app.page.evaluate(() => {
    HTMLCanvasElement.prototype.toBlob = (done) => {
      LumaquillApp.navigateTo('home');
      done(new Blob(['picture']));
    };
    return LumaquillApp.dictation.executeExportCommand({}).catch(({ message }) => message);
  });
  assert.equal(outcome, '导出结果尚未确认，请查看导出页面的提示');
  assert.deepEqual(await liveCodes(), [0, 0]);
  assert.deepEqual(await readdir(app.downloads), []);
});

test('a learner exports ranges of the book, and favourites', async (t) => {
  const app = await launchLearner(t);
  const [first] = await bookWords(app, 1);
  await goTo(app, 'export');
  await app.page.select(field('range'), 'custom');
  await app.waitForText('默写自定义范围');
  await app.press('Escape');
  assert.equal(await app.page.$eval(field('range'), ({ value }) => value), 'weak');

  await app.page.select(field('range'), 'all');
  await app.click(EXPORT_PDF);
  await app.waitForToast('单份默写卷最多支持 500 题');
  await app.clickText('导出 CSV');
  const csv = await readFile(await app.waitForDownload(/_all_.*\.csv$/), 'utf8');
  assert.match(csv, new RegExp(`^\uFEFFNo.,Word,Meaning,Stage\r\n1,"${first}",".+","未学习"\r\n`));

  await app.page.select(field('range'), 'today');
  await app.page.select(field('outputMode'), 'offline');
  await app.click(EXPORT_PDF, '导出离线普通 PDF');
  assert.equal(await scanPage(await app.waitForDownload(/_today_.*\.pdf$/), 1), null);

  await goTo(app, 'quick');
  await app.click('[data-action="quick-toggle-favorite"]');
  await app.waitForToast('已加入默认收藏单词本');
  await goTo(app, 'favorites');
  await app.click('[data-action="open-personal-wordbook"]');
  await app.click('[data-action="export-personal-wordbook"]');
  await app.click('[data-action="dictation-from-personal-wordbook"]');
  await app.waitForText(new RegExp(`收藏单词 · 离线词义对照[^]*${first}[^]*共 1 题`));
  await goTo(app, 'home');
  await goTo(app, 'export');
  await app.waitForText('重点加强 · 英译中');
});

test('coached words print as a teaching guide, unless one has no example', async (t) => {
  const { app } = await launchTeacher(t);
  await app.click('[data-route="word-coaching"]');
  await app.type('[data-coaching-amount]', '20');
  await app.click('.coaching[aria-busy="false"] [data-coaching-action="print"]');
  await app.waitForText('小明 · 第 1—20 项 · 英译中');
  await app.clickText('教师带背提纲');
  await app.page.waitForSelector('.guide-entry:nth-of-type(20) .guide-example');
  await app.clickText('下载 PDF');
  await app.waitForToast('PDF 已导出');
  assert.ok((await pageCount(await app.waitForDownload('.pdf'))) > 1);

  await app.page.evaluate(() => {
    const items = ['means', 'zorblat'].map((word) => ({ contentType: 'word', word, meaning: '释义' }));
    LumaquillApp.dictation.openCoachingExport({
      student: { name: '小明' },
      book: { code: 'x', name: '词书' },
      items,
    });
  });
  await app.clickText('教师带背提纲');
  await app.waitForText('以下词条缺少可用双语例句：zorblat。请补齐后重新导出。');
});
