import { assignmentIsActive } from '../../lib/assignments.js';
import { clamp } from '../../lib/values.js';

const DEFAULT_TARGET = 30;
const MAX_TARGET = 1000;

/** @typedef {{ task: Record<string, any>, teacher: Record<string, any> | null }} TaskContext */

/**
 * How many new items the day asks for: the learner's own figure, or at least the teacher's.
 * @param {App} app
 */
export function createTargets(app) {
  /** @type {TaskContext | null} */
  let taskContext = null;

  /** @returns {TaskContext | null} A teacher's task counts only while its book is the one being studied. */
  function activeTeacherTask() {
    const studiesOfficialWords = !app.book.ownBook() && app.state.library.contentType === 'word';
    return studiesOfficialWords && taskContext?.task.book_id === app.book.currentBook()?.id
      ? taskContext
      : null;
  }

  /** @returns {Record<string, any> | null} */
  function activeAssignment() {
    const assignment = app.book.ownBook()?.assignment;
    return assignment && assignmentIsActive(assignment, app.processedStudyDay()) ? assignment : null;
  }

  /** The least that a teacher has set for today, or 0. */
  function requiredTarget() {
    const work = activeAssignment() ?? activeTeacherTask()?.task;
    return work ? Number(work.daily_new_words) || DEFAULT_TARGET : 0;
  }

  /**
   * @param {number} [newCount] the new items counted so far; the target is never below it
   * @returns {number}
   */
  function todayTarget(newCount = 0) {
    const { dailyPlans, settings } = app.state;
    const day = app.processedStudyDay();
    const assignment = activeAssignment();
    const required = requiredTarget();
    const chosen = assignment
      ? assignment.localTargetDay === day && assignment.localTarget
      : dailyPlans[day] || required || settings.dailyNew || DEFAULT_TARGET;
    return Math.max(required, Number(chosen) || 0, newCount);
  }

  /** @param {unknown} value */
  function setTodayTarget(value) {
    const day = app.processedStudyDay();
    const target = Math.max(requiredTarget(), boundedTarget(value));
    Object.assign(activeAssignment() ?? {}, { localTargetDay: day, localTarget: target });
    planDay(day, target);
    app.saveState();
    app.scheduleSync();
  }

  /** @param {unknown} value */
  function setGlobalDailyTarget(value) {
    app.state.settings.dailyNew = boundedTarget(value);
    if (!activeTeacherTask()) planDay(app.processedStudyDay(), app.state.settings.dailyNew);
    app.saveSettings();
  }

  /**
   * @param {string} day
   * @param {number} target
   */
  function planDay(day, target) {
    app.state.dailyPlans[day] = target;
    app.plan.dailyRecord(day).updatedAt = app.state.pendingSync.daily[day] = Date.now();
    app.learning.persistNativeDailyActivity([day]);
  }

  /**
   * Takes over the student's task of the day, or that there is none.
   * @param {TaskContext | null} context
   */
  function setTeacherTask(context) {
    const { ui, dailyPlans, settings } = app.state;
    const day = app.processedStudyDay();
    taskContext = context;
    if (ui.activeTaskId === (context?.task.id ?? null)) return;
    ui.activeTaskId = context?.task.id ?? null;
    if (context)
      dailyPlans[day] = Number(context.task.daily_new_words) || settings.dailyNew || DEFAULT_TARGET;
    else delete dailyPlans[day];
  }

  app.on.accountReset.add(() => (taskContext = null));
  return {
    activeTeacherTask,
    activeAssignment,
    setTeacherTask,
    todayTarget,
    setTodayTarget,
    setGlobalDailyTarget,
  };
}

/** @param {unknown} value */
function boundedTarget(value) {
  return clamp(Math.round(Number(value)) || DEFAULT_TARGET, 1, MAX_TARGET);
}
