import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchSettled, openFromMe, waitForRoute, waitUntilSettled } from '../shell/steps.js';
import { waitUntil } from '../support/index.js';

async function restart(app) {
  await app.restart();
  await waitUntilSettled(app);
}

/** Drags the mouse sideways over the question. */
async function swipe(app, pixels) {
  const { x, y, width } = await (await app.page.waitForSelector('.quiz-prompt')).boundingBox();
  await app.page.mouse.move(x + width / 2, y + 10);
  await app.page.mouse.down();
  await app.page.mouse.move(x + width / 2 + pixels, y + 10, { steps: 3 });
  await app.page.mouse.up();
}

async function openPlurals(app) {
  await app.click('[data-route="grammar-learning"]');
  await app.click('[data-grammar-category="all:名词与代词"]');
  await app.click('[data-grammar-point="J_NOUN_PLURAL"]');
}

test('a grammar round resumes after a restart, with its draft and its favourite', async (t) => {
  const app = await launchSettled(t);
  await openPlurals(app);
  await app.clickText('开始练习 · 8 题');
  await swipe(app, -60);
  await swipe(app, -70);
  await app.waitForText('2/8');
  await app.clickText('题目总览');
  await app.click('[data-grammar-question-index="6"]');
  await app.clickText('收藏题目');
  await app.type('.grammar-answer-input', 'Stories.');

  await restart(app);
  await openPlurals(app);
  await app.clickText('继续练习 · 第 7/8 题');
  await app.press('Enter');
  await app.waitForText('正确答案：stories', '.quiz-feedback.tone-success');
  await app.press('Enter');
  await app.waitForText('8/8');
  await app.clickText('跳过题目');
  await app.waitForText('2/8');

  await app.page.evaluate(() => LumaquillApp.navigateTo('grammar-learning'));
  await app.click('[data-grammar-stage="favorites"]');
  await app.clickText('开始收藏练习 · 1 题');
  await app.clickText('跳过题目');
  await app.waitForText('本轮完成');
  await app.clickText('返回目录');
  await waitForRoute(app, 'grammar-learning');
});

test('a confusion round resumes after a restart, and Back leads out of the favourites', async (t) => {
  const app = await launchSettled(t);
  await app.click('[data-route="confusion"]');
  await app.click('[data-confusion-option="lonely"]');
  await app.clickText('提交答案');
  await app.waitForText('正确答案：alone adj.');
  await app.clickText('收藏题目');
  await app.clickText('下一题');

  await restart(app);
  await app.click('[data-route="confusion"]');
  await app.waitForText(/^2\//, '.quiz-counter');
  await app.clickText('上一题');
  await app.page.waitForSelector('[data-confusion-option="lonely"][data-verdict="wrong"]');

  await app.clickText('我的收藏');
  await app.clickText('开始收藏练习 · 1 题');
  await app.waitForText('1/1');
  await app.click('#desktopBackButton');
  await app.waitForText('开始收藏练习');
  await app.click('#desktopBackButton');
  await app.waitForText('正确答案：alone');
});

test('a damaged course file can be read again, and a lesson is then drilled to its end', async (t) => {
  const app = await launchSettled(t);
  await app.page.evaluate(() => {
    const { fetch } = globalThis;
    globalThis.fetch = async (url, init) =>
      /knowledge_class\.json$/.test(url) ? new Response('{') : fetch(url, init);
    LumaquillApp.navigateTo('knowledge-class');
  });
  await app.waitForText('构词规律暂时无法打开');
  await app.clickText('重新读取');
  await app.click('[data-knowledge-category="noun_suffix"]');
  await app.click('[data-knowledge-quiz-scope="category"]');
  await app.click('[data-knowledge-option="teacher"]');
  await app.waitForText('回答正确');

  const { questionCount } = await app.page.evaluate(() =>
    LumaquillApp.courses.openCoursePractice({ kind: 'knowledge', courseQuery: '-er', practice: true }),
  );
  for (let number = 1; number <= questionCount; number += 1) {
    await app.waitForText(`第 ${number} / ${questionCount} 题`);
    await app.type('.knowledge-quiz-input', ' Teacher ');
    await app.press('Enter');
    await app.click('[data-action="knowledge-next-quiz"]');
  }
  await app.waitForToast(`练习完成：1/${questionCount}`);
  await app.waitForText('规则说明');
});

test('the next question comes even when the course is read again under the press', async (t) => {
  const app = await launchSettled(t);
  const { questionCount } = await app.page.evaluate(() =>
    LumaquillApp.courses.openCoursePractice({ kind: 'knowledge', courseQuery: '-er', practice: true }),
  );
  await app.type('.knowledge-quiz-input', 'teacher');
  await app.press('Enter');
  const next = await app.page.waitForSelector('[data-action="knowledge-next-quiz"]');
  const { x, y, width, height } = await next.boundingBox();
  await app.page.mouse.move(x + width / 2, y + height / 2);
  await app.page.mouse.down();
  await app.page.evaluate(() => LumaquillApp.courses.loadKnowledgeClassData(true));
  await app.page.mouse.up();
  await app.waitForText(`第 2 / ${questionCount} 题`);
});

/** Knows every other word. */
async function answerQuestions(app, first, last) {
  const running = () => app.page.evaluate(() => LumaquillApp.state.ui.vocabularyTest);
  for (let position = first; position <= last; position += 1) {
    await waitUntil(async () => (await running())?.position >= position, `question ${position}`);
    const { correctOption } = (await running()).preparedFeedback;
    await app.click(position % 2 ? `[data-vst-option="${correctOption}"]` : '[data-action="vst-unknown"]');
  }
}

test('a vocabulary test is paused, resumed after a restart, finished and charted', async (t) => {
  const app = await launchSettled(t);
  await openFromMe(app, '我的词汇量', '开始测试');
  await answerQuestions(app, 1, 3);
  await app.waitForText('4 / 40');
  await app.clickText('暂停并返回');
  await app.waitForText('已完成 3 / 40');

  await restart(app);
  await openFromMe(app, '我的词汇量', '继续测试');
  await answerQuestions(app, 4, 40);
  await app.waitForText('可能范围');
  const size = await app.text('.vocabulary-figure');
  assert.match(size, /^[\d,]+$/);

  // The result has no way back of its own: the toolbar's Back leads to the overview, and on to the settings.
  await app.click('#desktopBackButton');
  await waitForRoute(app, 'vocabulary-size');
  const tooltip = await app.page.waitForSelector('.vocabulary-chart circle title');
  assert.equal(await tooltip.evaluate((title) => title.textContent), `基础测试：${size}`);
  await app.click('#desktopBackButton');
  await app.waitForText(`当前 ${size}`);

  // The size read last is kept on the device for when the services cannot be reached.
  await app.services.kill();
  await restart(app);
  await openFromMe(app);
  await app.waitForText(`当前 ${size}`, '[data-route="vocabulary-size"]');
});
