// Starts a practice through the same entrance that the learner would take.

import { studyItemCacheKey } from '../../lib/items.js';
import { failure } from '../failure.js';
import { isWaiting } from '../results.js';
import { bookSources } from './book-source.js';
import { startCoaching } from './coaching.js';
import { practiseFavorites } from './open-wordbook.js';
import { practiceSummary } from './summaries.js';
import { selectItems } from './selection.js';

/** @typedef {(app: App, args: ToolArguments, work: import('../guard.js').Work) => Promise<ToolResult>} Starter */

/** @type {Record<string, string>} The page that each of these modes begins on. */
const PAGES = {
  grammar: 'grammar-learning',
  knowledge: 'knowledge-class',
  quick: 'quick',
  confusion: 'confusion',
  'vocabulary-test': 'vocabulary-size',
};

/** @type {Record<string, Starter | undefined>} */
const STARTERS = {
  new: startSession,
  review: startSession,
  history: startSession,
  weak: startSession,
  'book-review': startSession,
  grammar: startCourse,
  knowledge: startCourse,
  listening: startAudio,
  'audio-dictation': startAudio,
  quick: openPractice,
  confusion: openPractice,
  'vocabulary-test': openPractice,
};

/** @type {Starter} */
export async function startStudy(app, { mode = 'new', itemIds = [], ...args }, work) {
  const start = args.studentId && args.studentId !== work.owner ? startCoaching : STARTERS[mode];
  if (!start) throw failure('INVALID_ARGUMENTS', '学习模式无效');
  const result = await start(app, { ...args, mode, itemIds }, work);
  if (isWaiting(result)) return result;
  const done = { opened: true, verified: true, goalCompleted: true, mode, route: app.state.route };
  return { ...result, ...done, summary: result.summary ?? practiceSummary(result, mode) };
}

/** @type {Starter} */
async function startCourse(app, { mode, itemIds, courseId, courseQuery }, work) {
  if (itemIds.length) {
    const advice = '语法和构词练习不使用itemIds，请改用courseId或courseQuery指定课程';
    throw failure('COURSE_SELECTION_REQUIRED', advice, { recoverable: true });
  }
  if (!courseId && !courseQuery) {
    app.navigateTo(PAGES[mode]);
    if (app.state.route === PAGES[mode]) return {};
    throw failure('ASSISTANT_COURSE_OPEN_UNCONFIRMED', '课程目录尚未成功打开');
  }
  const request = { kind: mode, courseId, courseQuery, practice: true, isCurrent: work.isCurrent };
  /** @type {ToolResult} */
  const result = await work.settled(app.courses.openCoursePractice(request));
  if (isWaiting(result) || (result.started && result.route === app.state.route)) return result;
  throw failure('ASSISTANT_COURSE_OPEN_UNCONFIRMED', '课程练习尚未成功启动');
}

/** @type {Starter} */
async function startAudio(app, { mode, scope = 'book', itemIds, ...args }, work) {
  const source = await bookSources(app, work).resolve(args, { activate: true });
  const takesScope = !itemIds.length && source.kind !== 'favorite';
  const offered = takesScope ? app.listening.audioTrainingItemsForScope(scope) : await source.readItems();
  const items = selectItems(offered, { itemIds });

  app.navigateTo(mode);
  const kind = mode === 'listening' ? 'listening' : 'dictation';
  const { started, route, itemCount } = await work.settled(
    app.listening.start({ kind, items, sourceName: source.title, autoStart: true }),
  );
  if (!started || route !== app.state.route || itemCount !== items.length)
    throw failure('ASSISTANT_AUDIO_START_UNCONFIRMED', '音频练习尚未成功启动');
  return { started, itemCount, wordbookId: source.id };
}

/** @type {Starter} */
async function openPractice(app, { mode, itemIds, ...args }, work) {
  if (itemIds.length && mode !== 'quick')
    throw failure('INVALID_ARGUMENTS', '该练习须在原界面选择题目，不能将指定词条替换为其他内容');
  const source = await bookSources(app, work).resolve(args, { activate: true });
  // These pages work on the book being studied, which a favourites book never is.
  if (source.kind === 'favorite') throw failure('INVALID_ARGUMENTS', '收藏词本不支持该练习');
  const items = itemIds.length ? selectItems(await source.readItems(), { itemIds }) : null;
  if (mode === 'quick') app.quickList.restrictTo(items);
  app.navigateTo(PAGES[mode]);
  return { wordbookId: source.id, ...(items && { itemCount: items.length }) };
}

/** @type {Starter} */
async function startSession(app, { mode, itemIds, ...args }, work) {
  const source = await bookSources(app, work).resolve(args, { activate: true });
  if (source.kind === 'favorite') {
    if (itemIds.length) throw failure('INVALID_ARGUMENTS', '收藏词本不支持该练习');
    await practiseFavorites(app, source, work);
    return { started: true, wordbookId: source.id, itemCount: app.favorites.itemsOf(source.id).length };
  }

  if (mode === 'book-review' && !app.plan.bookMetrics().complete)
    throw failure('ASSISTANT_STUDY_UNCONFIRMED', '请先完成当前词书的新学');

  let items;
  if (itemIds.length) {
    await work.settled(app.warmups.startStudyWarmup(mode));
    items = selectItems(app.plan.studyQueueForMode(mode), { itemIds });
  }
  const begun = await work.settled(app.study.beginStudySession(mode, items, work.isCurrent));
  const { session } = app.state.study;
  if (!begun || app.state.route !== 'study' || !session)
    throw failure('ASSISTANT_STUDY_UNCONFIRMED', '学习队列尚未成功启动');
  const queued = new Set(session.queue.map(studyItemCacheKey));
  if (items?.some((item) => !queued.has(studyItemCacheKey(item))))
    throw failure('ASSISTANT_STUDY_UNCONFIRMED', '指定词条未全部进入学习队列');
  if (items) {
    session.isSelection = true;
    app.saveState();
  }
  return { started: true, wordbookId: source.id, itemCount: session.queue.length };
}
