import { Signal } from '../app/hooks.js';

/**
 * Connects account administration to the backend and the shell. The people pages place its markup, and listen
 * for what it makes stale.
 * @param {App} app
 */
export function installAdministration(app) {
  const { cloud } = app;
  /** The list of accounts is stale. */
  const peopleChanged = new Signal();
  /** @type {Signal<[studentId: string]>} What is cached of this account is stale. */
  const studentChanged = new Signal();

  /** @param {string} targetId */
  async function invalidateAdminAccountViews(targetId) {
    peopleChanged.emit();
    studentChanged.emit(targetId);
    if (app.state.route === 'people') app.render();
  }

  /** @param {string} targetId */
  async function finishAdminAccountDeletion(targetId) {
    await invalidateAdminAccountViews(targetId);
    if (app.state.ui.studentId === targetId) app.navigateTo('people', { recordParent: false });
  }

  const controller = LumaquillAdminAccountController.create({
    getState: app.getState,
    getSessionIdentity: app.getSessionIdentity,
    isSessionIdentityCurrent: app.isSessionIdentityCurrent,
    setRole: (id, role) => cloud.setUserRole(id, role),
    setLocalAiAccess: (id, allowed) => cloud.setUserLocalAiAccess(id, allowed),
    assign: (teacherId, studentId) => cloud.assignStudent(teacherId, studentId),
    unassign: (studentId) => cloud.unassignStudent(studentId),
    deleteAccount: (id, confirmation) => cloud.adminDeleteAccount(id, confirmation),
    getTargetProfile: async (id) => (await cloud.getProfilesByIds([id]))[0],
    clearPeopleCache: () => peopleChanged.emit(),
    invalidateStudentDataCache: (id) => studentChanged.emit(id),
    refreshPeople: app.render,
    refreshDetail: app.render,
    onDeleted: finishAdminAccountDeletion,
    onPending: invalidateAdminAccountViews,
    notify: app.toast,
  });

  app.dispatch.click.add('account-administration', (event) => controller.handleClick(event.target));
  app.dispatch.submit.add('account-administration', controller.handleSubmit);
  app.layers.dismiss.add('account-administration', controller.dismiss);
  app.on.accountReset.add(controller.reset);

  const { controlsMarkup, deleteEntryMarkup, pendingMarkup } = controller;
  return { controlsMarkup, deleteEntryMarkup, pendingMarkup, peopleChanged, studentChanged };
}
