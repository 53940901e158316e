// Entry commands: instructions so plain that one known tool runs without asking a model.

import { receiptsOfTurn } from './task.js';

/** @import { EntryCommand, Receipt, Row, Task } from './types.js' */

const DEFAULT_ERROR_DAYS = 30;
const ERROR_WORDS_SHOWN = 10;

const DIRECT_PAGES = new Map([
  ['首页', 'home'],
  ['词书', 'books'],
  ['单词带背', 'word-coaching'],
  ['数据', 'stats'],
  ['我的', 'me'],
  ['管理', 'people'],
  ['教学', 'people'],
  ['任务', 'people'],
  ['随身听', 'listening'],
  ['随手拼', 'audio-dictation'],
  ['我的笔记', 'my-notes'],
  ['我的收藏', 'favorites'],
  ['语法学习', 'grammar-learning'],
  ['构词规律', 'knowledge-class'],
  ['常用附录', 'common-appendices'],
  ['词汇量测试', 'vocabulary-size'],
]);
const STARTABLE_ROUTES = ['listening', 'audio-dictation'];
const PAGE_COMMAND =
  /^(?:(?:请你|请|麻烦你|麻烦|帮我|给我) *)*(打开|进入|切换到|开始|启动) *[“"「]?([^“”"「」。！!?？,，;；\r\n]+?)[”"」]?(?:页面|界面|功能)?(?:一下|吧)?[。！! ]*$/;

const REQUEST_PHRASE =
  /^(?:请你|请|麻烦你|麻烦)?(?:帮我|给我)?(?:查一下|看一下|查查|看看|查看|查询|告诉我|列出|列一下)?/;
const WORD = '(?:单词|词汇|词)';
const GOT_WRONG = '(?:经常|最常|最容易|常|反复|总是|老是)?[答选做]?错(?:得最多|最多)?';
const ERROR_QUESTIONS = [
  `${GOT_WRONG}的?${WORD}(?:有哪些|是什么|是哪些|有哪几个|排名|排行)?`,
  `有?哪些${WORD}${GOT_WRONG}`,
  '常?错词(?:有哪些|是什么|排名|排行)?',
];
const RECENT_ERRORS = new RegExp(
  `^(?:我的|我|本人)?(?:(?:最近|近|过去)([1-9][0-9]{0,2})天|最近|近期|近来)(?:的|我的|我)?(?:${ERROR_QUESTIONS.join('|')})$`,
);

const HARDER_REQUESTS = [
  /^(?:这[些道套]?题)?太简单了?(?:[,，]?[来换][点成]?(?:更难|高中)的?)?$/,
  /^[来换]?[点些]?(?:更难|难一点)的?$/,
  /^[来换出][成点]?高中的?(?:题|练习)?$/,
];

/**
 * @param {unknown} text
 * @returns {EntryCommand | null}
 */
export function directCommand(text) {
  const instruction = String(text ?? '').trim();
  return recentErrorsCommand(instruction) ?? pageCommand(instruction);
}

/** @param {string} instruction */
function recentErrorsCommand(instruction) {
  const question = instruction
    .normalize('NFKC')
    .replace(/[ \t]/g, '')
    .replace(/[?。!]+$/, '')
    .replace(REQUEST_PHRASE, '');
  const match = RECENT_ERRORS.exec(question);
  if (!match) return null;
  const days = Number(match[1] ?? DEFAULT_ERROR_DAYS);
  return { name: 'get_word_error_history', arguments: { days, limit: ERROR_WORDS_SHOWN, present: true } };
}

/** @param {string} instruction */
function pageCommand(instruction) {
  const [, verb, title] = PAGE_COMMAND.exec(instruction) ?? [];
  const route = DIRECT_PAGES.get(title);
  if (!route) return null;
  if (verb !== '开始' && verb !== '启动') {
    return { name: 'open_page', arguments: { route }, completionMessage: `已打开${title}` };
  }
  if (!STARTABLE_ROUTES.includes(route)) return null;
  return { name: 'start_practice', arguments: { mode: route }, completionMessage: `已启动${title}` };
}

/**
 * "太简单了" after junior grammar exercises asks for the senior ones on the same topic.
 * @param {Task} task
 * @returns {EntryCommand | null}
 */
export function harderGrammarCommand(task) {
  const message = task.chat.at(-1);
  const request = message?.role === 'user' ? message.content.replace(/[\s。！!？?]/g, '') : '';
  if (!HARDER_REQUESTS.some((pattern) => pattern.test(request))) return null;
  if (receiptsOfTurn(task).some((receipt) => receipt.directCommand)) return null;

  const previous = receiptsOfTurn(task, task.userTurn - 1)
    .filter(
      (receipt) => receipt.status === 'completed' && (openedPractice(receipt) || showedExercises(receipt)),
    )
    .at(-1);
  if (!previous) return null;
  const items = previous.result?.items;
  const course = openedPractice(previous) ? previous.result : items?.length === 1 && items[0];
  if (!course?.title || !isJunior(course)) return null;

  const topic = course.title.replace(/(?:基础|入门|初步)$/, '');
  if (openedPractice(previous)) {
    return { name: 'start_practice', arguments: { mode: 'grammar', courseQuery: `高中${topic}` } };
  }
  const senior = { kind: 'grammar', query: topic, scope: 'senior', allMatches: true };
  return { name: 'read_builtin_content', arguments: { ...senior, view: 'exercises', present: true } };
}

/** @param {Receipt} receipt */
function openedPractice({ result }) {
  return result?.route === 'grammar-learning-practice' && result.verified === true;
}

/** @param {Receipt} receipt */
function showedExercises({ name, arguments: { kind, view }, presentationMessageId }) {
  return (
    name === 'read_builtin_content' && kind === 'grammar' && view === 'exercises' && presentationMessageId
  );
}

/** @param {Row} course */
function isJunior({ stage, courseId, id }) {
  return stage ? stage === 'junior' : String(courseId ?? id ?? '').startsWith('J_');
}
