import { createCachedReads } from '../../lib/cached-reads.js';
import { MINUTE_MS } from '../../lib/dates.js';
import { lastActiveDay } from '../../lib/day-counters.js';
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { hasTeachingWorkspace, normalizedProfileRole } from '../../lib/roles.js';
import { button, errorState, loadingState, page } from '../../ui/index.js';
import { adminMarkup, teacherMarkup } from './staff-views.js';
import { studentMarkup } from './student-view.js';

/** @import { Profile, Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Book } from '../../study/library/books.js' */
/** @import { AdminView, TeacherView } from './staff-views.js' */
/** @import { AssignedBook, StudentView } from './student-view.js' */
/** @typedef {StudentView | TeacherView | AdminView} View */

/**
 * @typedef {object} Options
 * @property {TeachingShell} shell
 * @property {() => boolean} hasSession
 * @property {() => Promise<Book[]>} loadBooks the official word books
 * @property {(tasks: Row[]) => void} onTasksRead the signed-in student's
 * @property {() => Promise<number>} pendingCorrections
 * @property {(jobs: Row[]) => Content} pendingDeletionsMarkup
 */

const KEY = 'view';
const TITLES = { user: '', student: '任务', teacher: '教学管理', admin: '工作台' };

/** @param {Options} options */
export function create({
  shell,
  hasSession,
  loadBooks,
  onTasksRead,
  pendingCorrections,
  pendingDeletionsMarkup,
}) {
  const { cloud } = shell;
  /** @type {ReturnType<typeof createCachedReads<View>>} */
  const reads = createCachedReads({ getActor: shell.getActor, onSettled: () => shell.repaint('people') });
  /** @type {PeopleSlots} */
  const slots = { classroom: null, dictation: null };

  /** @type {(id: string) => Promise<StudentView>} */
  async function readStudent(id) {
    const [tasks, assigned, papers = [], books] = await Promise.all([
      cloud.getLearningTasksForStudent(id),
      cloud.getUserWordbooks('assigned', { includeCancelled: true }),
      slots.dictation?.read(),
      // Only the names of the tasks' books depend on it.
      loadBooks().catch(() => []),
    ]);
    if (assigned.some((book) => book.assignment?.student_id !== id))
      throw new Error('词书任务账号不匹配，请重试');
    if (id === shell.getProfile()?.id) onTasksRead(tasks);
    return { kind: 'student', id, tasks, wordbooks: /** @type {AssignedBook[]} */ (assigned), papers, books };
  }

  /** @type {(id: string) => Promise<TeacherView>} */
  async function readTeacher(id) {
    // The list of students stands without the invitations, which only say who has not answered yet.
    const sent = cloud.getTeachingRelationships().then(
      ({ sentInvitations }) => sentInvitations,
      () => [],
    );
    const links = await cloud.getAssignmentsForTeacher(id);
    const profiles = await cloud.getProfilesByIds(links.map((link) => link.student_id));
    return { kind: 'teacher', people: await withLastStudy(profiles), invitations: await sent };
  }

  /** @type {(id: string) => Promise<AdminView>} */
  async function readAdmin(id) {
    const [people, pending, deletions] = await Promise.all([
      cloud.getAllProfiles().then(withLastStudy),
      pendingCorrections().catch(() => null),
      cloud.getAdminAccountDeletions().then(
        (jobs) => ({ jobs, error: '' }),
        (error) => ({ jobs: [], error: errorMessage(error, '请稍后重试') }),
      ),
    ]);
    return { kind: 'admin', id, people, pendingCorrections: pending, deletions };
  }

  /** @param {Profile[]} profiles */
  async function withLastStudy(profiles) {
    const days = await cloud.getRecentStudyForUsers(profiles.map(({ id }) => id));
    return profiles.map((profile) => ({
      ...profile,
      lastStudyDay: lastActiveDay(days.filter((day) => day.user_id === profile.id)),
    }));
  }

  /** Null for somebody without the workspace. */
  function ownView() {
    const profile = shell.getProfile();
    if (!profile || !hasSession() || !hasTeachingWorkspace(profile)) return null;
    const read =
      profile.role === 'student' ? readStudent : profile.role === 'admin' ? readAdmin : readTeacher;
    return reads.view(KEY, MINUTE_MS, () => read(profile.id));
  }

  /** @param {View} view */
  function markupOf(view) {
    if (view.kind === 'student') return studentMarkup(view, { day: shell.processedStudyDay(), slots });
    return view.kind === 'admin' ? adminMarkup(view, pendingDeletionsMarkup) : teacherMarkup(view);
  }

  /** @param {string} error */
  function pendingMarkup(error) {
    const role = normalizedProfileRole(shell.getProfile());
    const failure = `${role === 'student' ? '任务读取失败' : '加载失败'}：${error}`;
    const retry = button('重新读取', { action: 'reload-people' });
    return page({ title: TITLES[role] }, error ? errorState(failure, { actions: retry }) : loadingState());
  }

  function render() {
    const view = ownView();
    if (!view) return shell.navigateTo('home', { recordParent: false });
    paint(shell.root, view.data ? markupOf(view.data) : pendingMarkup(view.error));
  }

  /** Reads the page again: at once when it is on show, else when it is next opened. */
  function clear() {
    reads.invalidate();
    shell.repaint('people');
  }

  return {
    slots,
    render,
    studentMarkup,
    teacherMarkup,
    adminMarkup,
    clear,
    invalidate: () => reads.invalidate(),
    forgetFailures: reads.forgetFailures,
    reset: reads.reset,
    preload: () => void ownView(),
    handleClick: delegate({
      '[data-action="reload-people"]': clear,
      '[data-open-student]'({ dataset }) {
        shell.getState().ui.studentId = dataset.openStudent;
        shell.navigateTo('student-detail');
      },
      '[data-action="open-assigned-wordbooks"]'() {
        shell.getState().library.wordbookSection = 'assigned';
        shell.navigateTo('books');
      },
    }),
  };
}
