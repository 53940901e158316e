import { delegate } from '../lib/delegate.js';
import { button } from '../ui/index.js';

/** @param {App} app */
export function installClassroom(app) {
  const { cloud, getProfile, getSessionIdentity, isSessionIdentityCurrent, toast } = app;
  const classroom = LumaquillClassroom.create({
    cloud,
    getProfile,
    getSessionIdentity,
    isSessionIdentityCurrent,
    toast,
    studyRoot: app.root,
    studyKey,
  });
  app.classroom = classroom;
  app.coaching.joins.classroom = classroom;
  app.people.slots.classroom = {
    student: () => [
      button('上课记录', { variant: 'ghost', icon: 'history', action: 'classroom-history' }),
      button('上课', { variant: 'primary', icon: 'video', action: 'classroom-join' }),
    ],
  };

  /**
   * Names the card that may be shared: only one of the coaching that this class is for.
   * @param {ClassroomStudent[]} roster
   */
  function studyKey(roster) {
    const step = app.state.route === 'study' && !app.study.isLookupPreview() && app.coaching.current();
    if (!step) return '';
    const isForRoster = roster.length > 1 ? step.group : !step.group && step.studentId === roster[0].id;
    return isForRoster ? `${step.wordId}|${step.phase}` : '';
  }

  app.dispatch.click.add(
    'classroom',
    delegate({
      '[data-action="classroom-join"]': classroom.join,
      '[data-action="classroom-history"]': classroom.history,
    }),
  );
  app.navigation.back.add('classroom', classroom.handleBack);
  app.on.beforeRender.add(classroom.reconcile);
  app.on.accountReset.add(() => classroom.close(false));
}
