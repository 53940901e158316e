import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultState } from '../../../web/app/state/defaults.js';
import { figuresOf, rememberFrame, usableFrame } from '../../../web/home/first-frame.js';
import { homePage } from '../../../web/home/view.js';
import { markupText } from '../../../web/lib/html.js';
import { BUSY_DAY } from '../../e2e/shell/home-figures.js';

const NOTHING_LEFT = { newCount: 30, remainingNew: 0, pendingNewCount: 0, due: 0, complete: true };

function markup(task, context) {
  const figures = figuresOf({ ...BUSY_DAY, task: { ...BUSY_DAY.task, ...task } });
  const settings = { extraBatch: 15, reviewHistoryDays: 60 };
  return markupText(
    homePage(figures, { nickname: '', hour: 9, guest: false, settings, shortcuts: '', ...context }),
  );
}

test('the home page offers the next step of the day', () => {
  const cases = [
    [{}, {}, [/>新学</, /预计还需 14 分钟/, /林教师布置/, /逾期 8/]],
    [
      { ...NOTHING_LEFT, pendingNewCount: 2, complete: false, percent: 99 },
      {},
      [/>新学</, /继续完成今天的目标/, /预计还需 1 分钟/, /剩余任务[^]*>2</],
    ],
    [
      { newCount: 12, target: 20, remainingNew: 8, pendingNewCount: 16, due: 0 },
      {},
      [/今日新学[^]*>12<small>\/20<[^]*剩余任务[^]*>16<[^]*含 8 个未学完的新词/, /预计还需 8 分钟/],
    ],
    [NOTHING_LEFT, {}, [/再学 15 个/, /今日任务已完成/, /disabled data-home-study="review"/]],
    [NOTHING_LEFT, { guest: true }, [/"button" data-home-study="review"/]],
    [{ ...NOTHING_LEFT, newLabel: '新词组' }, {}, [/再学 15 组/, /当前词组书/]],
    [{ bookComplete: true }, {}, [/全书复习/, /初学完成/, /继续完成今天的复习/]],
    [{}, { hour: 5 }, [/>夜深了</]],
    [{}, { hour: 18, nickname: '小澜' }, [/小澜，晚上好！/]],
  ];
  for (const [task, context, expected] of cases) {
    for (const pattern of expected) assert.match(markup(task, context), pattern);
  }
});

test('a first frame serves only the account, day and book it was made for', (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: new Date(2026, 11, 1, 12) });
  const state = { ...defaultState(), cloudProfile: { id: 'lan' } };
  rememberFrame(state, figuresOf(BUSY_DAY));
  assert.equal(usableFrame(state).bookTitle, BUSY_DAY.bookTitle);
  assert.equal(usableFrame({ ...state, cloudProfile: { id: 'other' } }), null);
  assert.equal(usableFrame({ ...state, library: { ...state.library, selectedBookCode: 'cet4' } }), null);
  assert.equal(usableFrame(state).dayUnknown, undefined);
  t.mock.timers.setTime(new Date(2026, 11, 2, 4).getTime());
  assert.equal(usableFrame(state).dayUnknown, true);
  assert.equal(usableFrame({ ...state, cloudProfile: { id: 'other' } }), null);
});

test("a frame of an earlier day shows the book and its lists, but not that day's task", () => {
  const settings = { extraBatch: 15, reviewHistoryDays: 60 };
  const context = { nickname: '', hour: 9, guest: false, settings, shortcuts: '' };
  const finished = { ...BUSY_DAY.task, ...NOTHING_LEFT };
  const text = markupText(
    homePage({ ...figuresOf({ ...BUSY_DAY, task: finished }), dayUnknown: true }, context),
  );
  assert.match(text, /正在读取今日任务/);
  assert.match(text, new RegExp(BUSY_DAY.bookTitle));
  assert.match(text, />新学</);
  assert.match(text, /"button" data-home-study="review"/);
  assert.match(text, /待复习[^]*—/);
  assert.doesNotMatch(text, /今日任务已完成|再学|待复习\d|\/30/);
});
