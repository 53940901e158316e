import { isTaskRunning } from '../../lib/learning-tasks.js';

/**
 * Finds the task that a student's teacher has set for today, and moves to its book when it is a new one.
 * @param {App} app
 * @param {import('../run.js').Run} run
 */
export async function refreshTaskContext(app, run) {
  if (app.getProfile()?.role !== 'student') return app.plan.setTeacherTask(null);
  try {
    const tasks = await run.after(app.cloud.getLearningTasksForStudent(run.ownerId, run.call));
    const today = app.processedStudyDay();
    const task = tasks.find((candidate) => isTaskRunning(candidate, today));
    if (!task) return app.plan.setTeacherTask(null);

    const teacher = await run.after(readTeacher(app, task.teacher_id, run.call));
    const isNew = app.state.ui.activeTaskId !== task.id;
    app.plan.setTeacherTask({ task, teacher });
    if (isNew) await moveToBook(app, task.book_id);
  } catch (error) {
    if (!run.isCurrent()) return;
    console.warn('Task context refresh failed', error);
    app.plan.setTeacherTask(null);
  }
}

/**
 * Where a student may not read their teacher's profile, their link to that teacher still gives the name.
 * @param {App} app
 * @param {string} teacherId
 * @param {import('../run.js').Run['call']} call
 */
async function readTeacher({ cloud }, teacherId, call) {
  const [profile] = await cloud.getProfilesByIds([teacherId], call);
  if (profile) return profile;
  const { teacher } = await cloud.getTeachingRelationships(call);
  return teacher?.id === teacherId ? teacher : null;
}

/**
 * @param {App} app
 * @param {string} bookId
 */
async function moveToBook(app, bookId) {
  const book = app.catalog.books('word').find(({ id }) => id === bookId);
  if (!book || app.book.ownBook() || book.code === app.state.library.selectedBookCode) return;
  app.library.chooseBook('word', book.code);
  await app.library.loadLibrary(true);
}
