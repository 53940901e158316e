import assert from 'node:assert/strict';
import { test } from 'node:test';

import { nextQuestion } from '../study/steps.js';
import { launchApp, signIn, signUp, waitUntil } from '../support/index.js';
import {
  COMPOSER_TEXT,
  answerQuestion,
  chooseFile,
  createBook,
  listedItems,
  openBook,
  openBookList,
  previewAndSave,
  rowsOf,
} from './steps.js';

/** While `__losing` is set, the services get each request to a matching address, but their reply never arrives. */
function loseReplies() {
  const send = globalThis.fetch;
  globalThis.fetch = async (address, ...rest) => {
    const reply = await send(address, ...rest);
    if (globalThis.__losing && String(address).includes(globalThis.__losing))
      throw new TypeError('Failed to fetch');
    return reply;
  };
}

/** What the page has of the book that it studies, so that a failure to open it offline says why. */
async function offlineBookReport(app) {
  const held = await app.page.evaluate(() => ({
    words: LumaquillApp.book.words().length,
    ownBook: LumaquillApp.book.ownBook(),
    library: LumaquillApp.library.condition,
    cachedRevisions: Object.keys(localStorage).filter((key) => key.includes('user_wordbook_cache')),
  }));
  return `the book to open offline with its 4 words: ${JSON.stringify(held)}\nThe page shows:\n${await app.text()}\nThe host wrote:\n${app.host.log}`;
}

const sync = (app) =>
  waitUntil(() =>
    app.page.evaluate(async () => {
      await LumaquillApp.sync.flushCloudSync();
      return !LumaquillApp.sync.isRunning() && !LumaquillApp.sync.hasSyncableCloudChanges();
    }),
  );

test('words picked from a text make one book although a reply is lost, and all of them can be studied', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await app.page.evaluateOnNewDocument(loseReplies);
  await app.page.reload();
  await openBookList(app);
  await app.clickText('从材料提取生词');
  await app.type('#modal [name="text"]', 'The students were studying hard. Zorblat!');
  await chooseFile(app, 'large.txt', 'a'.repeat(2 * 1024 * 1024 + 1));
  await app.waitForText('TXT 文件过大，最大支持 2 MB');
  const picture = Buffer.from(new Uint8Array(4096).map((_, index) => (index * 97) % 256));
  await chooseFile(app, 'photo.txt', picture);
  await app.waitForText('所选文件不是文字文件，请选择保存为纯文本的 TXT 文件');
  await app.clickText('分析粘贴内容');
  await app.waitForText('已选 4 个');
  const offered = await app.page.$$eval('.candidate-row', (rows) =>
    rows.map((row) => `${row.children[1].value} ${row.children[0].checked}`),
  );
  assert.deepEqual(offered, [
    'student true',
    'study true',
    'hard true',
    'Zorblat true',
    'the false',
    'be false',
  ]);

  await app.clickText('匹配所选词条');
  await app.waitForText('4 个词条 · 3 个已匹配');
  await app.clickText('确认并保存');
  await app.waitForText('第 4 个词条：英文和用户释义不能为空');
  await app.page.keyboard.sendCharacter('一种怪物');
  await app.page.evaluate(() => (globalThis.__losing = 'create_member_personal_wordbook'));
  await app.clickText('确认并保存');
  await app.waitForText('保存失败：');
  await app.page.evaluate(() => (globalThis.__losing = null));
  await app.clickText('确认并保存');
  await app.waitForToast('词书已保存并同步');
  assert.equal((await rowsOf(app, 'user_wordbooks')).length, 1);

  await app.clickText('开始学习');
  const asked = new Set();
  while (asked.size < 4) asked.add((await answerQuestion(app)).word);
  await sync(app);
  assert.equal((await rowsOf(app, 'user_word_progress')).length, 3);
  assert.equal((await rowsOf(app, 'user_unmatched_word_progress')).length, 1);

  await app.services.kill();
  await app.restart();
  await waitUntil(
    () => app.page.evaluate(() => LumaquillApp.book.words().length === 4),
    () => offlineBookReport(app),
  );
});

test("a book is corrected, revised, archived and deleted, and another device's later answers survive", async (t) => {
  const app = await launchApp(t, { role: 'teacher' });
  await createBook(app, '动物', ['cat 猫', 'dog 狗', 'horse 马', 'sheep 羊']);
  await createBook(app, '动作', ['run 跑', 'jump 跳', 'swim 游泳', 'zork 发呆']);

  await app.click('button', '编辑 run');
  await app.waitForText('还没有纠错记录');
  await app.type('#modal [name="meaning"]', 'v. 跑\nn. 跑步');
  await app.click('#modal button', '保存');
  await app.waitForText('n. 跑步', '#content');
  const corrected = await listedItems(app);
  await app.clickText('创建新版本');
  await previewAndSave(app);
  await app.waitForText('v2');
  assert.deepEqual(await listedItems(app), corrected);

  await app.clickText('开始学习');
  await answerQuestion(app);
  await sync(app);
  const other = await launchApp(t, { services: app.services, user: await signIn(app.services, app.user) });
  await openBook(other, '动物');
  await other.clickText('开始学习');
  await other.waitForText('动物');

  await openBook(app, '动作');
  await app.clickText('归档词书');
  await app.clickText('确认归档');
  await app.waitForText('已归档', '#content');
  await openBook(app, '动作');
  await app.clickText('删除词书');
  await app.clickText('永久删除');
  await app.waitForToast('词书已删除');
  await app.waitForText('1 本');
  assert.deepEqual(
    await app.page.evaluate(() => [LumaquillApp.state.progress, LumaquillApp.book.ownBook()]),
    [{}, null],
  );

  await other.page.evaluate(() => LumaquillApp.sync.held.add(() => !globalThis.__maySync));
  const answered = await answerQuestion(other);
  await other.page.evaluate(() => (globalThis.__maySync = true));
  await sync(other);
  for (const table of ['user_word_progress', 'learning_events']) {
    assert.deepEqual(await rowsOf(app, `${table}?select=word_id`), [{ word_id: answered.id }]);
  }
  assert.deepEqual(await other.page.evaluate(() => Object.keys(LumaquillApp.state.progress)), [
    `id:${answered.id}`,
  ]);
});

test('complete entries reach an assigned student, stay out of the stored state, and go with the assignment', async (t) => {
  const teacher = await launchApp(t, { role: 'teacher' });
  const { services } = teacher;
  const sentence = 'A private sentence.';
  const entries = Object.entries({ zork: '发呆', apple: '苹果', river: '河流', cloud: '云朵' }).map(
    ([lemma, meaning_zh]) => ({
      lemma,
      senses: [
        {
          part_of_speech: 'n.',
          meaning_zh,
          examples: [{ sentence_en: sentence, sentence_zh: '私有例句。' }],
        },
      ],
    }),
  );
  await openBookList(teacher);
  await teacher.clickText('创建词书');
  await teacher.type(COMPOSER_TEXT, '123 数字');
  await teacher.clickText('完整词条');
  await chooseFile(teacher, 'legacy.json', Buffer.from([0xc4, 0xe3]));
  await teacher.waitForText('请粘贴有效 JSON 或选择 UTF-8 JSON 文件');
  await chooseFile(teacher, 'huge.json', Buffer.alloc(5 * 1024 * 1024 + 4, ' '));
  await teacher.waitForText('文件超过允许大小（最多 5242880 字节）');
  await chooseFile(
    teacher,
    'book.json',
    JSON.stringify({ schema: 'lumaquill.personal-vocabulary.v1', title: '完整', entries }),
  );
  await waitUntil(() => teacher.page.$eval('#modal [name="title"]', (field) => field.value === '完整'));
  await teacher.clickText('英文＋释义');
  await teacher.clickText('匹配并预览');
  await teacher.waitForText('第 1 行：英文词或词组格式不正确');
  await teacher.clickText('完整词条');
  await teacher.clickText('匹配并预览');
  await teacher.clickText('编辑资料');
  await teacher.clickText('添加义项');
  await teacher.clickText('确认并保存');
  await teacher.waitForText('第 1 个词条：此字段不能为空（senses[1].meaning_zh）');
  await teacher.type('[data-path="senses.1.meaning_zh"]', '走神');
  await teacher.clickText('确认并保存');
  await teacher.waitForText('全部词条');

  const student = await launchApp(t, {
    services,
    user: await signUp(services, { role: 'student', teacher: teacher.user }),
  });
  const { assignments } = await teacher.page.evaluate(
    (id) =>
      LumaquillApp.cloud.assignTeacherWordbook({
        revisionId: LumaquillApp.state.library.selectedUserRevisionId,
        studentIds: [id],
        startDate: '2020-01-01',
      }),
    student.user.id,
  );
  await openBook(student, '完整', 'assigned');
  assert.deepEqual((await listedItems(student))[0], ['zork', 'n. 发呆\n走神']);
  await student.clickText('开始学习');
  await answerQuestion(student);
  assert.equal(
    await student.page.evaluate(
      (text) => JSON.stringify(LumaquillApp.persistence.fullForm()).includes(text),
      sentence,
    ),
    false,
  );
  await student.restart();
  await waitUntil(() =>
    student.page.evaluate(
      (text) => LumaquillApp.state.study.session?.contentPool?.[0].examples?.[0].sentence_en === text,
      sentence,
    ),
  );

  await teacher.page.evaluate(
    (id) => LumaquillApp.cloud.cancelTeacherWordbookAssignment(id),
    assignments[0].id,
  );
  await student.restart();
  await student.waitForText('词书布置已取消或尚未开始，请重新选择词书');
  const left = await student.page.evaluate(() => [
    LumaquillApp.book.ownBook(),
    Object.keys(localStorage).filter((key) => key.includes('user_wordbook_cache')),
  ]);
  assert.deepEqual(left, [null, []]);
});

test('a tiny book can be asked, shows a correction at once, and is reviewed on another device in its own words', async (t) => {
  const app = await launchApp(t, { role: 'user' });
  await createBook(app, '词组', ['look after 看护', 'zork 发呆']);
  await app.clickText('开始学习');
  await nextQuestion(app);
  await openBook(app, '词组');
  await app.click('[data-action="open-user-wordbook-item"]', 'look after');
  await app.clickText('编辑');
  await app.type('#modal [name="meaning"]', '照料');
  await app.click('#modal button', '保存');
  await app.waitForText('照料', '#content');
  await app.clickText('完成查看');
  await app.clickText('开始学习');
  await app.waitForText('照料', '.study-question');
  await answerQuestion(app);
  await answerQuestion(app);
  await sync(app);

  const other = await launchApp(t, { services: app.services, user: await signIn(app.services, app.user) });
  await other.page.waitForFunction(() => Object.keys(LumaquillApp.state.progress).length === 2);
  const contentFor = (withSource) =>
    other.page.evaluate(async (keepSource) => {
      const entries = Object.entries(LumaquillApp.state.progress).map(([key, stored]) => {
        const [contentType, id] = key.split(':');
        return { contentType, id, identity: key, record: keepSource ? stored : {} };
      });
      await LumaquillApp.studyItems.hydrateProgressStudyItems(entries);
      const items = LumaquillApp.studyItems.studyItemsForProgressEntries(entries);
      return Object.fromEntries(
        items.map((item) => [item.word, item.userWordbookId ? item.meaning : 'official']),
      );
    }, withSource);
  assert.deepEqual(await contentFor(true), { 'look after': '照料', zork: '发呆' });
  // Had it been learnt from an official book, it must not become this book's, and be deleted with it.
  assert.equal((await contentFor(false))['look after'], 'official');
});
