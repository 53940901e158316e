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

/** @param {AppState} state */
export function usableFrame(state) {
  const frame = state.ui.homeFirstFrame;
  if (!state.cloudProfile?.id || frame?.key !== homePreviewKey(state)) return null;
  return frame.book?.total > 0 && frame.task && typeof frame.bookTitle === 'string' ? frame : null;
}

/** @param {AppState} state */
function homePreviewKey({ cloudProfile, library }) {
  return JSON.stringify([
    cloudProfile?.id,
    currentStudyDay(),
    library.contentType,
    library.selectedBookCode,
    library.selectedPhraseBookCode,
    library.activeUserWordbookId,
    library.activeUserRevisionId,
  ]);
}
