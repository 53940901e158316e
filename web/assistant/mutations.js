/**
 * Brings what the page has cached in line with a tool's write.
 * @param {App} app
 * @param {string} kind any other than those named here concerns the word books
 * @param {ToolResult} result
 */
export async function followMutation(app, kind, { profile, studentId, revisionItemId, correction }) {
  if (kind === 'profile') {
    app.state.cloudProfile = { ...app.state.cloudProfile, ...profile };
    return app.saveState();
  }
  if (kind === 'favorite-books') return app.favorites.applyFavoriteChange();
  if (kind === 'wordbook-item') {
    const item = app.book.words().find((each) => each.revisionItemId === revisionItemId);
    return void (item && app.userWordbooks.applyCorrection(item, correction));
  }
  app.teacherContent.markStale();
  if (!['relationship', 'learning-task', 'coaching'].includes(kind)) {
    return void (await app.userWordbooks.loadUserWordbookCatalog(true));
  }
  app.people.clear();
  if (!studentId) return;
  app.studentData.invalidate(studentId);
  app.studentDetail.invalidate(studentId);
  app.reports.clear(studentId);
}
