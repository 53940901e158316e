// Opens a grammar point or a word-formation lesson that the assistant names.
import { errorWith } from '../lib/errors.js';
import { courseKey, courseQuery } from './course-search.js';
import { grammarStageLabel } from './grammar/ordering.js';

/**
 * @typedef {import('./course-search.js').Searchable & { questionCount: number, stage?: GrammarStage }} Course
 *
 * @typedef {object} Catalogue
 * @property {() => Promise<Course[]>} courses fails when they cannot be read
 * @property {(course: Course, practice: boolean) => string} open navigates, and says where to
 *
 * @typedef {object} CourseRequest
 * @property {string} kind "grammar" or "knowledge"
 * @property {string} [courseId]
 * @property {string} [courseQuery]
 * @property {boolean} [practice]
 * @property {() => boolean} [isCurrent] false once the task that asked has ended
 */

const STAGE_PREFIX = /^\s*(初中|高中)[\s:：·-]*/;

/** @type {(code: string, message: string) => Error} */
const failure = (code, message) => errorWith(message, { code });

/**
 * @param {Pick<App, 'getState' | 'fence'> & { catalogues: Map<string, Catalogue> }} options
 */
export function createCourseOpener({ getState, fence, catalogues }) {
  /** @param {CourseRequest} request */
  return async function openCoursePractice(request) {
    const { kind, courseId, courseQuery: query = '', practice = false, isCurrent = () => true } = request;
    const catalogue = catalogues.get(kind);
    if (!catalogue) throw failure('INVALID_ARGUMENTS', '课程类型无效');

    const [isSameAccount, startRoute] = [fence(), getState().route];
    const courses = await catalogue.courses();
    if (!isSameAccount() || !isCurrent()) throw failure('ASSISTANT_CANCELLED', '账号或任务已变化');
    if (getState().route !== startRoute) {
      throw failure('ASSISTANT_ROUTE_CHANGED', '页面已变化，请重新打开课程');
    }

    const matches = courseId ? courses.filter(({ id }) => id === courseId) : search(courses, query, kind);
    if (matches.length > 1) return choiceBetween(matches);
    const [course] = matches;
    if (!course) throw failure('CONTENT_NOT_FOUND', '未找到指定课程，请查询实际课程名称');
    if (practice && course.questionCount === 0) {
      throw failure('COURSE_PRACTICE_EMPTY', '该课程暂无练习题，请打开课程详情');
    }

    const route = catalogue.open(course, practice);
    if (getState().route !== route)
      throw failure('ASSISTANT_COURSE_OPEN_UNCONFIRMED', '课程页面尚未成功打开');
    return receipt(course, route, practice);
  };
}

/**
 * @param {Course[]} courses
 * @param {string} query for grammar it may begin with a stage
 * @param {string} kind
 */
function search(courses, query, kind) {
  const [prefix = '', stageName] = (kind === 'grammar' && STAGE_PREFIX.exec(query)) || [];
  const topic = query.slice(prefix.length);
  if (!courseKey(topic)) throw failure('COURSE_QUERY_REQUIRED', '请指定courseId或courseQuery课程名称');
  if (!stageName) return courseQuery(courses, topic);

  const ofStage = courses.filter(({ stage }) => stage && grammarStageLabel(stage) === stageName);
  const matches = courseQuery(ofStage, topic);
  const firstOfCategory = ofStage.find(
    ({ categoryTitle, questionCount }) => courseKey(categoryTitle) === courseKey(topic) && questionCount > 0,
  );
  return matches.length !== 1 && firstOfCategory ? [firstOfCategory] : matches;
}

/** @param {Course[]} courses */
function choiceBetween(courses) {
  const options = courses.map(({ id, title, stage, categoryTitle }) => ({
    label: `${stage ? grammarStageLabel(stage) : categoryTitle} · ${title}`,
    value: id,
  }));
  return {
    status: 'needs_input',
    requiresInput: true,
    question: '找到多个知识点，请选择要练习的课程',
    options,
  };
}

/**
 * @param {Course} course
 * @param {string} route
 * @param {boolean} practice
 */
function receipt({ id, title, questionCount, stage }, route, practice) {
  const opened = { opened: true, started: practice, verified: true, goalCompleted: true };
  const result = { ...opened, route, courseId: id, title, questionCount };
  if (!stage) return result;
  const what = `${grammarStageLabel(stage)}${practice ? '练习' : '知识点'}`;
  return { ...result, stage, summary: `已打开${what}「${title}」，共 ${questionCount} 题。` };
}
