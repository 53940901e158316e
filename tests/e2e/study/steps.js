// What a learner does on the study screen.
import { waitUntil } from '../support/index.js';

/** Keeps no handle, which would hold every screen in memory and spoil the benchmark. */
async function waitFor(app, selector, options) {
  await (await app.page.waitForSelector(selector, options))?.dispose();
}

/** Waits for the home page with its book, and sets how many new items the day asks for. */
export async function planDay(app, target) {
  await app.page.waitForFunction(
    () => globalThis.LumaquillApp?.library.isReady() && LumaquillApp.learning.isHydrated(),
  );
  await app.page.evaluate((count) => {
    LumaquillApp.plan.setGlobalDailyTarget(count);
    LumaquillApp.render();
  }, target);
}

/** The open question, or null once the queue has run out. */
export async function nextQuestion(app) {
  await waitFor(app, '.study-question:not(.is-answered), .study-completion');
  return app.page.evaluate(() => {
    const { question } = LumaquillApp.state.study;
    if (!question) return null;
    const right = question.options.findIndex(({ wordId }) => wordId === question.correctOptionWordId);
    const { wordId: id, word } = question.options[right];
    return { ...question, id, word, right, wrong: (right + 1) % question.options.length };
  });
}

export const MOUSE = {
  choose: (app, question, index) => app.click(`[data-study-option="${question.options[index].wordId}"]`),
  goOn: (app) => app.click('.study-advance'),
};

export const KEYBOARD = {
  choose: (app, _question, index) => app.press(String(index + 1)),
  goOn: (app) => app.press('Enter'),
};

/** Answers the open question and goes through its feedback and its detail page. */
export async function answer(app, question, { correct = true, using = KEYBOARD } = {}) {
  await using.choose(app, question, correct ? question.right : question.wrong);
  if (!correct) {
    await waitFor(app, '.study-question.is-answered');
    await using.goOn(app);
  }
  await waitFor(app, '.item-study');
  await using.goOn(app);
  await waitFor(app, '.item-study', { hidden: true });
}

/** Answers until the queue runs out, and returns the questions. `isCorrect` gets each with its number. */
export async function finishQueue(app, { using, isCorrect = () => true } = {}) {
  const asked = [];
  for (let question = await nextQuestion(app); question; question = await nextQuestion(app)) {
    await answer(app, question, { using, correct: isCorrect(question, asked.length) });
    asked.push(question);
  }
  return asked;
}

/** Moves the focus with Tab until it is on the control, and presses Enter. */
export async function activateByKeyboard(app, selector) {
  await waitFor(app, selector);
  const isFocused = async () => {
    await app.press('Tab');
    return app.page.evaluate((query) => document.activeElement.matches(query), selector);
  };
  await waitUntil(isFocused, `the focus to reach ${selector}`);
  await app.press('Enter');
}

export function recordOf(app, wordId) {
  return app.page.evaluate((id) => LumaquillApp.state.progress[`id:${id}`] ?? null, wordId);
}
