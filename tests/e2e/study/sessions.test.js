import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startAiProvider } from '../../services/ai-provider.js';
import { launchApp } from '../support/index.js';
import {
  activateByKeyboard,
  answer,
  finishQueue,
  KEYBOARD,
  MOUSE,
  nextQuestion,
  planDay,
  recordOf,
} from './steps.js';

const DAY = 86_400_000;
/** A noon in the past, since the services distrust records from the future. */
const FIRST_NOON = Math.floor(Date.now() / DAY - 400) * DAY + DAY / 2;
const launch = (t) => launchApp(t, { role: 'user', now: FIRST_NOON, env: { TZ: 'UTC' } });

async function startNewWords(t, count) {
  const app = await launch(t);
  await planDay(app, count);
  await app.click('[data-home-study="new"]');
  return app;
}

/** Comes back to the window at another time. */
async function returnAt(app, time) {
  await app.setClock(time);
  await app.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
}

const INPUTS = {
  mouse: { using: MOUSE, press: (app, selector) => app.click(selector) },
  keyboard: { using: KEYBOARD, press: activateByKeyboard },
};

for (const [name, { using, press }] of Object.entries(INPUTS)) {
  test(`by ${name}: words are learnt in three passes, reviewed ever more rarely, forgotten and relearnt`, async (t) => {
    const app = await launch(t);
    await press(app, '[data-route="books"]');
    await press(app, '[data-select-book="zhongkao"]');
    await app.waitForText(/全部 · \d+ 单词/);
    await press(app, '#desktopBackButton');
    await press(app, '[data-route="home"]');
    await planDay(app, 2);
    // A word that was last seen 120 days ago is backlog under the usual window.
    await app.page.evaluate(() => {
      LumaquillApp.state.settings.reviewHistoryDays = 0;
      LumaquillApp.saveSettings();
    });

    await press(app, '[data-home-study="new"]');
    const passes = await finishQueue(app, { using });
    const { id } = passes[0];
    const directionsOf = (asked) =>
      asked.filter((question) => question.id === id).map(({ direction }) => direction);
    assert.deepEqual(directionsOf(passes), ['en_to_zh', 'en_to_zh', 'zh_to_en']);
    await app.waitForText(/今日新词学习完成\s*今日新学 2词 · 已复习 0词/);
    await press(app, '[data-action="exit-study"]');

    const fourOClock = FIRST_NOON + (16 / 24) * DAY;
    await returnAt(app, fourOClock - 60_000);
    await app.waitForText(/待复习\s*0/);

    async function reviewAt(time, isCorrect) {
      await returnAt(app, time);
      await app.waitForText(/待复习\s*2/);
      await press(app, '[data-home-study="review"]');
      const asked = await finishQueue(app, { using, isCorrect });
      await app.waitForText('今日到期复习完成');
      assert.equal(await app.text('.study-count'), '2 / 2');
      await press(app, '[data-action="exit-study"]');
      return { asked, record: await recordOf(app, id) };
    }

    let due = fourOClock + 60_000;
    for (const days of [3, 7, 30, 120]) {
      const { record } = await reviewAt(due);
      assert.equal(record.nextDue - record.actualReviewedAt, days * DAY);
      due = record.nextDue;
    }
    assert.equal((await recordOf(app, id)).reviewStage, 6);

    const { asked, record } = await reviewAt(due, (question, number) => question.id !== id || number >= 2);
    assert.deepEqual(directionsOf(asked), ['zh_to_en', 'en_to_zh', 'zh_to_en']);
    assert.deepEqual([record.reviewStage, record.lapseCount, record.relearningStep], [4, 1, 0]);
  });
}

test('every answer that was shown survives a crash, and the session goes on where it was', async (t) => {
  // Enough words that the session's queue is stored in pages of its own.
  const words = 70;
  const app = await startNewWords(t, words);
  await answer(app, await nextQuestion(app));
  await app.services.stop();

  for (const [total, choice, shown] of [
    [2, 'right', '.item-study'],
    [3, 'wrong', '.is-answered'],
  ]) {
    const question = await nextQuestion(app);
    await KEYBOARD.choose(app, question, question[choice]);
    await app.page.waitForSelector(shown);
    const queueNow = () =>
      app.page.evaluate(() => {
        const { sessionId, queue } = LumaquillApp.state.study.session;
        return { sessionId, items: queue.map(({ itemId }) => itemId) };
      });
    const queue = await queueNow();
    await app.kill();
    await app.start();
    await planDay(app, words);
    assert.deepEqual(await queueNow(), queue);

    assert.equal((await recordOf(app, question.id)).lastResult, choice === 'right' ? 'correct' : 'wrong');
    assert.equal(await app.page.evaluate(() => LumaquillApp.plan.dailyRecord().totalActions), total);
    await app.page.evaluate(() => LumaquillApp.study.beginStudySession('new'));
    await app.waitForText(question.word, '.study-word');
    if (await app.page.$('.is-answered')) await KEYBOARD.goOn(app);
    await app.page.waitForSelector('.item-study');
    await KEYBOARD.goOn(app);
  }
});

/** After a crash the session opens where the last answer left it: on its feedback or its detail page. */
async function goOnFromAnswered(app) {
  await app.page.waitForSelector('.study-question, .item-study');
  if (await app.page.$('.is-answered')) await KEYBOARD.goOn(app);
  if (!(await app.page.$('.study-question:not(.is-answered)'))) {
    await app.page.waitForSelector('.item-study');
    await KEYBOARD.goOn(app);
    await app.page.waitForSelector('.item-study', { hidden: true });
  }
}

test('a stored session whose items are gone is dropped at the next start, and answers are stored again', async (t) => {
  // Enough words that the session's items are stored in a row of their own.
  const words = 70;
  const app = await startNewWords(t, words);
  const first = await nextQuestion(app);
  await answer(app, first);
  await app.page.evaluate(async () => {
    await LumaquillApp.learning.queueWebLearningWrite(() => undefined);
    const ownerId = LumaquillApp.state.cloudProfile.id;
    const opened = indexedDB.open('lumaquill_learning_v1');
    const database = await new Promise((resolve) => (opened.onsuccess = () => resolve(opened.result)));
    const transaction = database.transaction('runtime', 'readwrite');
    transaction.objectStore('runtime').delete(`study-content:${ownerId}`);
    await new Promise((resolve) => (transaction.oncomplete = resolve));
    database.close();
  });

  for (const restart of [1, 2]) {
    await app.kill();
    await app.start();
    if (restart === 1)
      await app.waitForToast('本机保存的学习队列已损坏，已按今天的计划重新安排；学习记录没有丢失');
    await planDay(app, words);
    assert.equal((await recordOf(app, first.id)).lastResult, 'correct');
    await app.page.evaluate(() => LumaquillApp.study.beginStudySession('new'));
    await goOnFromAnswered(app);
    await answer(app, await nextQuestion(app));
    assert.equal(await app.page.evaluate(() => LumaquillApp.plan.dailyRecord().totalActions), restart + 1);
    await app.click('[data-action="exit-study"]');
  }
  const toasts = await app.page.evaluate(() => globalThis.__testMessages.toasts);
  assert.deepEqual(
    toasts.filter((toast) => /损坏|读取失败|保存失败/.test(toast)),
    [],
  );
});

test("the study bar's title stays whole at every window size and text size", async (t) => {
  const app = await startNewWords(t, 5);
  await answer(app, await nextQuestion(app));
  await nextQuestion(app);
  const clipped = (level) =>
    app.page.evaluate(async (fontLevel) => {
      LumaquillApp.state.settings.studyFontLevel = fontLevel;
      LumaquillApp.on.settingsReplaced.emit();
      LumaquillApp.render();
      await document.fonts.ready;
      // An ellipsis takes the place of whatever is cut, so a title short by a pixel reads "新…".
      const spills = (element, slack) => element.scrollWidth > element.clientWidth + slack;
      const bar = document.querySelector('.study-bar');
      return Number(spills(bar, 1)) + Number(spills(bar.querySelector('.study-status > strong'), 0));
    }, level);
  for (const screen of ['question', 'preview']) {
    if (screen === 'preview')
      await app.page.evaluate(() => LumaquillApp.study.openQuickStudy(LumaquillApp.book.words()[0], 'home'));
    for (const [width, height] of [
      [1180, 780],
      [900, 640],
    ]) {
      await app.page.setViewport({ width, height });
      for (const level of [1, 2, 3])
        assert.equal(await clipped(level), 0, `${screen}, ${width} px, size ${level}`);
    }
  }
});

test('an answer that cannot be stored changes nothing, and a double click is one answer', async (t) => {
  const app = await startNewWords(t, 3);
  await answer(app, await nextQuestion(app));
  const question = await nextQuestion(app);
  await app.services.stop();
  const snapshot = () =>
    app.page.evaluate(() => {
      const { progress, study, pendingSync } = LumaquillApp.state;
      const { totalActions, correctAnswers, newLearned, newWordIds } = LumaquillApp.plan.dailyRecord();
      const answered = pendingSync.learningEvents.map((event) => event.word_id);
      const day = { totalActions, correctAnswers, newLearned, newWordIds };
      return {
        progress,
        day,
        answered,
        marked: pendingSync.progress,
        question: study.question,
        queue: study.session.queue,
      };
    });
  const before = await snapshot();

  await app.page.evaluate(() => {
    const { put } = IDBObjectStore.prototype;
    IDBObjectStore.prototype.put = function (row) {
      if (this.name !== 'progress') return put.call(this, row);
      IDBObjectStore.prototype.put = put;
      throw new DOMException('The disk is full', 'QuotaExceededError');
    };
  });
  await MOUSE.choose(app, question, question.right);
  await app.waitForToast('本题保存失败，请重试');
  await app.page.waitForSelector('[data-result]', { hidden: true });
  assert.deepEqual(await snapshot(), before);

  // A refusal of our own says why.
  await app.page.evaluate(() => {
    const { learning } = LumaquillApp;
    const persist = learning.persistLearningTransaction;
    learning.persistLearningTransaction = async () => {
      learning.persistLearningTransaction = persist;
      throw new Error('学习记录与当前账号不匹配');
    };
  });
  await MOUSE.choose(app, question, question.right);
  await app.waitForToast('学习记录与当前账号不匹配');
  await app.page.waitForSelector('[data-result]', { hidden: true });
  assert.deepEqual(await snapshot(), before);

  await app.page.$$eval(
    '[data-study-option]',
    (options, { wrong, right }) => [wrong, right].forEach((index) => options[index].click()),
    question,
  );
  await app.page.waitForSelector('.is-answered');
  assert.deepEqual((await snapshot()).answered, [...before.answered, question.id]);

  const other = question.options[(question.wrong + 1) % 4];
  await app.click(`[data-study-option="${other.wordId}"]`);
  await MOUSE.choose(app, question, question.right);
  const event = await app.page.evaluate(() => LumaquillApp.state.pendingSync.learningEvents.at(-1));
  assert.deepEqual(
    [event.question_result, event.explored_wrong_option_ids, event.viewed_correct_detail],
    ['wrong', [question.options[question.wrong].wordId, other.wordId], true],
  );
});

test('without the services, words that are due from another book can be reviewed', async (t) => {
  const app = await startNewWords(t, 2);
  const learnt = await finishQueue(app);
  await app.clickText('回到首页');
  await app.click('[data-route="books"]');
  await app.click('[data-book-content="phrase"]');
  await app.click('[data-select-phrase-book="phrase_cet4_core"]');
  await app.waitForText(/全部 · \d+ 词组/);
  await app.quit();
  await app.services.stop();

  await app.start({ now: FIRST_NOON + DAY });
  await planDay(app, 1);
  await app.click('[data-home-study="review"]');
  const reviewed = await finishQueue(app);
  assert.deepEqual(new Set(reviewed.map(({ id }) => id)), new Set(learnt.map(({ id }) => id)));
  assert.ok(reviewed.every(({ options }) => options.length === 4));

  await app.clickText('学习新词组');
  assert.equal((await finishQueue(app)).length, 3);
  await app.waitForText('今日新词组学习完成');
});

test('a mastered word leaves the session unrecorded and gives its place to another', async (t) => {
  const app = await startNewWords(t, 2);
  const marked = await nextQuestion(app);
  await app.click('[data-action="study-toggle-master"]');
  await app.waitForToast('已掌握，不再安排学习或复习');

  // As a download brings a mark: into the state, while the question is open.
  const remote = await nextQuestion(app);
  await app.page.evaluate(
    (id) => (LumaquillApp.state.marks.words[id] = { isMasteredOverride: true }),
    remote.id,
  );
  await KEYBOARD.choose(app, remote, remote.right);
  await app.page.waitForFunction((id) => LumaquillApp.study.currentItem().id !== id, {}, remote.id);
  assert.equal(await recordOf(app, remote.id), null);

  const asked = new Set((await finishQueue(app)).map(({ id }) => id));
  assert.deepEqual([asked.size, asked.has(marked.id), asked.has(remote.id)], [2, false, false]);
  await app.clickText('再学 10 个');
  await app.waitForText('0 / 10');
});

test('a preview and a borrowed screen leave the open question as it was', async (t) => {
  const app = await startNewWords(t, 3);
  const first = await nextQuestion(app);
  await answer(app, first);
  const open = await nextQuestion(app);
  const storedStudy = () =>
    app.page.evaluate(() => LumaquillApp.persistence.fullForm().study.question.itemId);

  await app.clickText('上一词');
  await app.waitForText(first.word, '.item-study-header');
  assert.equal(await storedStudy(), open.itemId);
  await app.page.evaluate(() => history.back());
  assert.deepEqual(await nextQuestion(app), open);
  await app.page.evaluate(() => history.forward());
  await app.clickText('完成查看');
  assert.deepEqual(await nextQuestion(app), open);

  await app.page.evaluate(() => {
    const { study, book, questions } = LumaquillApp;
    const items = book.words().slice(50, 51);
    const session = { ...LumaquillLearningEngine.createSession({ items }), contentPool: items };
    const question = questions.generateStudyQuestion(session.queue[0], session);
    const loan = study.borrow({
      ...{ route: 'me', title: '借用', progressFor() {}, isMastered() {} },
      answer: ({ wordId }) => loan.show({ session, question, phase: 'FEEDBACK', chosenOptionId: wordId }),
      exit: () => LumaquillApp.navigateTo('home'),
    });
    loan.show({ session, question, phase: 'QUESTION' });
  });
  const borrowed = await nextQuestion(app);
  await KEYBOARD.choose(app, borrowed, borrowed.wrong);
  await app.waitForText('词语辨析');
  assert.deepEqual([await recordOf(app, borrowed.id), await storedStudy()], [null, open.itemId]);
  await app.clickText('返回');
  await app.click('[data-home-study="new"]');
  assert.deepEqual(await nextQuestion(app), open);
});

test('the detail page keeps the order of its tabs, reads itself aloud, and is left by the wheel', async (t) => {
  const app = await launch(t);
  await planDay(app, 1);
  await app.page.evaluate(() => {
    globalThis.spoken = [];
    LumaquillApp.speech.adapter.speak = async (text, { lang }) => globalThis.spoken.push(`${lang} ${text}`);
  });
  const openWord = () =>
    app.page.evaluate(() => LumaquillApp.study.openQuickStudy(LumaquillApp.book.itemByText('transport')));
  const openSetting = async (name) => {
    for (const text of ['更多', '学习设置', name]) await app.clickText(text);
  };

  await openWord();
  await app.waitForText('public transport', '.item-study-panel');
  await openSetting('知识点排序');
  await app.page.focus('[data-study-order="inflections"]');
  await app.press('ArrowUp');
  const middleOf = async (tab) => (await app.page.$(`[data-study-order="${tab}"]`)).clickablePoint();
  const [from, to] = [await middleOf('roots'), await middleOf('inflections')];
  await app.page.mouse.move(from.x, from.y);
  await app.page.mouse.down();
  await app.page.mouse.move(to.x, to.y - 12, { steps: 4 });
  await app.page.mouse.up();
  await app.press('Escape');
  await openSetting('朗读设置');
  await app.clickText('朗读词条、释义和例句');
  await app.press('Escape');

  await app.page.waitForSelector('#modal', { hidden: true });
  await app.page.hover('.item-study-core');
  await app.page.mouse.wheel({ deltaY: 100 });
  await app.waitForText('今日任务');

  await app.page.evaluate(() => globalThis.spoken.splice(0));
  await openWord();
  await app.waitForText(/^词根词缀\s*词形\s*词组/, '.item-study-tabs');
  await app.page.waitForFunction(() =>
    /^en-US transport\n(zh-CN .+\n)+en-US .*transport/.test(globalThis.spoken.join('\n')),
  );
});

test('after a wrong choice the AI tells the two words apart', async (t) => {
  const app = await startNewWords(t, 1);
  const provider = await startAiProvider(t);
  await provider.configure(app.services);
  const notes = {
    partOfSpeech: 'n.',
    meaning: '释义',
    collocation: '常见搭配',
    exampleEn: 'An example.',
    exampleZh: '一个例句。',
  };
  provider.reply({ json: { difference: '两者的区别', usage: '这样记住', correct: notes, selected: notes } });

  const question = await nextQuestion(app);
  await KEYBOARD.choose(app, question, question.wrong);
  await app.clickText('AI辨析');
  await app.waitForText(/两者的区别[^]*这样记住[^]*一个例句。[^]*今日剩余 \d+/, '.distinction');
  await app.clickText('收起助记');
  await app.waitForNoText('这样记住');
});

test('in a whole-book round a right answer goes straight on, and a wrong one comes again', async (t) => {
  const app = await launch(t);
  await planDay(app, 1);
  await app.page.evaluate(() => {
    const { study, book } = LumaquillApp;
    const items = book.words().slice(0, 2);
    const passed = new Set();
    study.bookReview = {
      start: () => study.beginStudySession('book-review', items),
      roundId: () => 'round',
      isOpen: ({ contentId }) => !passed.has(contentId),
      answer: async ({ contentId }, correct) => correct && passed.add(contentId),
      progress: () => ({ completed: passed.size, total: items.length }),
      completion: () => '本轮结束',
    };
    return study.beginStudySession('book-review');
  });

  const missed = await nextQuestion(app);
  await answer(app, missed, { correct: false });
  for (const count of ['1 / 2', '2 / 2']) {
    const question = await nextQuestion(app);
    assert.equal(question.id === missed.id, count === '2 / 2');
    await KEYBOARD.choose(app, question, question.right);
    await app.waitForText(count, '.study-count');
  }
  await app.waitForText('本轮结束');
  assert.equal(await recordOf(app, missed.id), null);
});
