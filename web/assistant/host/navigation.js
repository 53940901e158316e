import { ruleOf } from '../../app/routes/table.js';
import { failure } from '../failure.js';
import { isWaiting } from '../results.js';
import { articleAccess } from './article-access.js';

/** @import { GuardedAction, Work } from '../guard.js' */

/** @type {Record<string, { kind: 'grammar' | 'knowledge', practice: boolean } | undefined>} */
const COURSE_ROUTES = {
  'grammar-learning-detail': { kind: 'grammar', practice: false },
  'grammar-learning-practice': { kind: 'grammar', practice: true },
  'knowledge-class-item': { kind: 'knowledge', practice: false },
  'knowledge-class-quiz': { kind: 'knowledge', practice: true },
};

/** @param {import('./index.js').HostOptions} options */
export function navigationActions({ app, appActions, canOpenRoute }) {
  /** @type {(route: string, params: ToolArguments, work: Work) => Promise<ToolResult | void>} */
  async function open(route, { articleId, wordbookId, revisionId, studentId, courseId, courseQuery }, work) {
    const course = COURSE_ROUTES[route];
    if (course) {
      const request = { ...course, courseId, courseQuery, isCurrent: work.isCurrent };
      const result = await work.settled(app.courses.openCoursePractice(request));
      if (isWaiting(result) || app.state.route === route) return result;
      throw failure('ASSISTANT_COURSE_OPEN_UNCONFIRMED', '课程页面尚未成功打开');
    }
    if (route === 'article-detail' && articleId) {
      const { record } = await articleAccess(app.articles, work).read(articleId);
      return app.articles.open(record.id);
    }
    if (route === 'user-wordbook' && wordbookId)
      return work.settled(appActions.openWordbook({ wordbookId, revisionId }, work.context));

    if (studentId && ruleOf(route).student) app.state.ui.studentId = studentId;
    app.navigateTo(route);
  }

  /** @type {GuardedAction} */
  async function navigate({ route, params = {} }, work) {
    if (!canOpenRoute(route)) throw failure('ASSISTANT_ROUTE_DENIED', '当前账号不能打开此页面');
    const result = (await open(route, params, work)) ?? {};
    if (isWaiting(result)) return result;
    const opened = app.state.route === route;
    const summary = result.summary ?? (opened ? `已打开${shownTitle()}` : undefined);
    return { ...result, opened, verified: opened, goalCompleted: opened, route: app.state.route, summary };
  }

  return { navigate };
}

/** The page's own heading, as the learner sees it. */
function shownTitle() {
  const heading = document.querySelector('#content h1, #content h2');
  const title = heading?.textContent?.replace(/\s+/g, ' ').trim();
  return title ? `“${title}”` : '页面';
}
