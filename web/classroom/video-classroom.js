import { errorDetails, errorMessage, warn } from '../lib/errors.js';
import { canManageTeacherContent } from '../lib/roles.js';
import { loadingState } from '../ui/index.js';
import { showChooser } from './chooser.js';
import { openDialog } from './dialog.js';
import { showHistory } from './history.js';
import { createLesson } from './lesson.js';
import { loadLibraries } from './libraries.js';

/**
 * @typedef {Pick<App, 'cloud' | 'getProfile' | 'getSessionIdentity' | 'isSessionIdentityCurrent' | 'toast'> & {
 *   studyRoot: HTMLElement,
 *   studyKey: (roster: ClassroomStudent[]) => string,
 * }} ClassroomOptions
 */

/** @param {ClassroomOptions} options */
export function create(options) {
  const { cloud, getProfile, toast, studyRoot } = options;
  /** @type {{ run: LessonRun, closing: AbortController, isSameAccount: () => boolean } | null} */
  let current = null;

  /** @returns {LessonRun | null} Null while a lesson is under way, which a new dialog must not end. */
  function openRun() {
    if (current?.run.lesson) {
      toast('正在上课，请先下课');
      return null;
    }
    close();
    const [profile, sessionIdentity] = [{ ...getProfile() }, options.getSessionIdentity()];
    const isSameAccount = () =>
      getProfile()?.id === profile.id &&
      getProfile()?.role === profile.role &&
      options.isSessionIdentityCurrent(sessionIdentity);
    const closing = new AbortController();
    const { signal } = closing;

    /** @type {LessonRun} */
    const run = {
      teaching: canManageTeacherContent(profile),
      dialog: openDialog({ onEscape: handleBack, onClose: close, signal }),
      signal,
      classId: null,
      roster: [],
      lesson: null,
      isLive: () => !signal.aborted && isSameAccount(),
      call(action, data, callOptions) {
        const request = { action, classId: run.classId, ...data };
        return cloud.wordCoaching('classroom', request, { sessionIdentity, ...callOptions });
      },
    };
    current = { run, closing, isSameAccount };
    window.addEventListener('pagehide', () => endOnUnload(run), { signal });
    return run;
  }

  /**
   * @param {ClassroomStudent[]} students
   * @param {(roster: ClassroomStudent[]) => unknown} launch starts the coaching once the room is entered
   */
  function choose(students, launch) {
    const run = canManageTeacherContent(getProfile()) && openRun();
    if (!run) return;
    showChooser(run.dialog, students, {
      history,
      async start(roster) {
        const failure = await startLesson(run, roster);
        if (!failure && run.isLive()) launch(roster);
        return failure;
      },
    });
  }

  /**
   * @param {LessonRun} run
   * @param {ClassroomStudent[]} roster
   * @returns {Promise<string | null>} what went wrong while there was no lesson yet
   */
  async function startLesson(run, roster) {
    try {
      const livekit = await loadLibraries(true);
      if (!run.isLive()) return null;
      const { classId } = await run.call('start', { students: roster.map(({ id }) => id) });
      Object.assign(run, { classId, roster });
      if (run.isLive()) await enterRoom(run, livekit);
      else await run.call('end');
    } catch (error) {
      warn('The lesson did not start')(error);
      if (!run.classId) return startFailure(error);
      leave(run, '课堂未能连接，请重试', true);
    }
    return null;
  }

  async function join() {
    const run = openRun();
    if (!run) return;
    run.dialog.showSheet({ title: '上课', size: 'small' }, loadingState('正在查找课堂…'));
    try {
      run.classId = (await run.call('current'))?.classId ?? null;
      if (!run.classId) return leave(run, '老师还没有开课');
      await enterRoom(run, await loadLibraries(false));
    } catch (error) {
      warn('The lesson was not joined')(error);
      leave(run, '无法进入课堂，请检查网络后重试');
    }
  }

  /**
   * @param {LessonRun} run
   * @param {typeof import('livekit-client')} livekit
   */
  async function enterRoom(run, livekit) {
    if (!run.isLive()) return;
    const { url, token, teaching } = await run.call('connect');
    if (!run.isLive()) return;
    if (teaching !== run.teaching) throw new Error('课堂身份已变化');
    run.lesson = createLesson(run, {
      livekit,
      toast,
      studyRoot,
      studyKey: () => options.studyKey(run.roster),
      leave: (reason) => leave(run, reason),
    });
    await run.lesson.connect(url, token);
  }

  async function history() {
    const run = openRun();
    if (run) await showHistory(run);
  }

  /**
   * @param {LessonRun} run
   * @param {string} reason
   */
  function leave(run, reason, end = false) {
    if (!run.isLive()) return;
    close(end);
    toast(reason);
  }

  /** @param {boolean} [end] whether a teacher's lesson is over for everybody */
  function close(end = true) {
    if (!current) return false;
    const { run, closing, isSameAccount } = current;
    const endsLesson = end && run.teaching && run.classId !== null;
    current = null;
    closing.abort();
    Promise.resolve(run.lesson?.stop(endsLesson))
      .catch(warn('The room was not left in order'))
      .then(() => endsLesson && isSameAccount() && run.call('end'))
      .catch(() => toast('下课状态未能保存，课堂稍后会自动关闭'));
    return true;
  }

  /**
   * Nothing that waits for the room would run any more, so the server is told first.
   * @param {LessonRun} run
   */
  function endOnUnload(run) {
    if (run.teaching && run.classId) run.call('end', {}, { keepalive: true }).catch(warn('Not ended'));
    close();
  }

  function handleBack() {
    const run = current?.run;
    if (run?.lesson?.stepBack()) return true;
    // The teacher moves about the app while the lesson goes on.
    return run?.lesson && run.teaching ? false : close();
  }

  function groupActive() {
    const run = current?.run;
    return Boolean(run?.lesson && run.isLive() && run.roster.length > 1);
  }

  function reconcile() {
    if (current && !current.run.isLive()) close(false);
  }

  return { choose, join, history, close, groupActive, handleBack, reconcile };
}

/** @param {unknown} error */
function startFailure(error) {
  const needsAdministrator = errorDetails(error).data?.code === 'CLASSROOM_NOT_CONFIGURED';
  return needsAdministrator ? errorMessage(error) : '开课失败，请检查网络和师生关系后重试';
}
