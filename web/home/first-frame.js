// The figures that the home page leaves behind, so that the next start can paint before any store is read.
import { currentStudyDay } from '../lib/dates.js';
import { isAdmin, nicknameOf, roleLabels } from '../lib/roles.js';
import { deepClone } from '../lib/values.js';

/**
 * @param {LiveHomeFigures} live
 * @returns {HomeFigures} sharing nothing with the live records
 */
export function figuresOf({ task, taskTeacher, ...rest }) {
  const plainFields = Object.entries(task).filter(([, value]) => value === null || typeof value !== 'object');
  const role = roleLabels[isAdmin(taskTeacher) ? 'admin' : 'teacher'];
  return deepClone({
    ...rest,
    task: /** @type {HomeTask} */ (Object.fromEntries(plainFields)),
    taskSource: taskTeacher ? `${nicknameOf(taskTeacher)}${role}布置` : '',
  });
}

/**
 * True when the stored frame changed.
 * @param {AppState} state
 * @param {HomeFigures} figures
 */
export function rememberFrame(state, figures) {
  const frame = { key: homePreviewKey(state), ...figures };
  if (!state.cloudProfile || JSON.stringify(frame) === JSON.stringify(state.ui.homeFirstFrame)) return false;
  state.ui.homeFirstFrame = frame;
  return true;
}

/**
 * The last frame of this account and book. One of an earlier study day still shows the book and its lists
 * at once, but not the day's task, which only the learner's records can tell.
 * @param {AppState} state
 * @returns {HomeFigures | null}
 */
export function usableFrame(state) {
  const frame = state.ui.homeFirstFrame;
  if (!state.cloudProfile?.id || !frame || !(frame.book?.total > 0) || !frame.task) return null;
  if (typeof frame.bookTitle !== 'string') return null;
  if (frame.key === homePreviewKey(state)) return frame;
  const day = dayOfKey(frame.key);
  return day && frame.key === homePreviewKey(state, day) ? { ...frame, dayUnknown: true } : null;
}

/**
 * @param {AppState} state
 * @param {string} [day]
 */
function homePreviewKey({ cloudProfile, library }, day = currentStudyDay()) {
  return JSON.stringify([
    cloudProfile?.id,
    day,
    library.contentType,
    library.selectedBookCode,
    library.selectedPhraseBookCode,
    library.activeUserWordbookId,
    library.activeUserRevisionId,
  ]);
}

/** @param {unknown} key */
function dayOfKey(key) {
  try {
    const day = JSON.parse(String(key))[1];
    return typeof day === 'string' ? day : null;
  } catch {
    return null;
  }
}
