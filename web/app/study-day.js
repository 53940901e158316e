import { addDateKey, currentStudyDay, studyDayStart } from '../lib/dates.js';
import { clamp } from '../lib/values.js';
import { Condition } from './hooks.js';

const MAX_TIMER_MS = 2 ** 31 - 1;

/**
 * Moves the state on to a new study day at 04:00, or when the page next comes to the front.
 * @param {App} app
 */
export function createStudyDay(app) {
  /** While this holds (a preview or another area has the study screen) the day stays as it is. */
  const postponed = new Condition();
  let boundaryTimer = 0;

  /** @returns {string} */
  function processedStudyDay() {
    return app.state.study.lastProcessedStudyDay ?? currentStudyDay();
  }

  /** Returns whether the day changed. */
  function processCurrentStudyDay(now = Date.now()) {
    const { study } = app.state;
    const day = currentStudyDay(now);
    if (study.lastProcessedStudyDay === day || postponed.holds()) return false;

    // A whole-book review is a round of its own and runs across days.
    if (study.session?.mode !== 'book-review') {
      const noSession = {
        session: null,
        sessionCheckpoint: null,
        question: null,
        feedback: null,
        undo: null,
      };
      Object.assign(study, noSession, { phase: 'QUESTION', questionStartedAt: 0 });
    }
    study.lastProcessedStudyDay = day;
    Object.assign(study, { newQueueStudyDay: day, newQueueScope: '', newQueueIds: [] });
    app.on.studyDayChanged.emit();
    return true;
  }

  function scheduleStudyDayBoundaryRefresh(now = Date.now()) {
    clearTimeout(boundaryTimer);
    if (document.hidden) return;
    const nextDay = studyDayStart(addDateKey(currentStudyDay(now), 1));
    boundaryTimer = setTimeout(() => refreshStudyDayOnForeground(), clamp(nextDay - now, 1, MAX_TIMER_MS));
  }

  function refreshStudyDayOnForeground(now = Date.now()) {
    if (postponed.holds()) return;
    const changed = processCurrentStudyDay(now);
    scheduleStudyDayBoundaryRefresh(now);
    if (!changed) return;
    app.saveState();
    app.render();
    app.session.refreshCloudProfileIfNeeded({ forceRequest: true });
  }

  app.on.hidden.add(() => clearTimeout(boundaryTimer));
  app.on.visible.add(refreshStudyDayOnForeground);

  return {
    postponed,
    processedStudyDay,
    processCurrentStudyDay,
    scheduleStudyDayBoundaryRefresh,
    refreshStudyDayOnForeground,
  };
}
