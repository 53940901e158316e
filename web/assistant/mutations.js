/**
 * Brings what the page has cached in line with a tool's write.
 * @param {App} app
 * @param {string} kind any other than those named here concerns the word books
 * @param {ToolResult} result
 */
export async function followMutation(app, kind, { profile, studentId, correction }) {
  if (kind === 'profile') {
    app.state.cloudProfile = { ...app.state.cloudProfile, ...profile };
    return app.saveState();
  }
  if (kind === 'favorite-books') return app.favorites.applyFavoriteChange();
  if (kind === 'wordbook-item') return followCorrection(app, correction);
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

/**
 * A correction names only its item. This device holds that only if it has read the item's book before.
 * @param {App} app
 * @param {Record<string, any>} correction
 */
async function followCorrection({ userWordbooks: books, book }, correction) {
  const { revision_item_id: itemId } = correction;
  /** @param {readonly StudyItem[]} items */
  const findIn = (items) => items.find(({ revisionItemId }) => revisionItemId === itemId);
  const shown = findIn(book.words()) ?? findIn(books.openBook().items);
  if (shown) return books.applyCorrection(shown, correction);

  for (const { current_revision_id: revisionId } of (await books.loadUserWordbookCatalog()).personal) {
    const cache = books.readUserWordbookCache(String(revisionId));
    const cached = cache && findIn(LumaquillUserWordbooks.normalizeWordbookItems(cache.items, cache.source));
    if (cached)
      return books.applyCorrection((await books.revisions.withCompleteEntries([cached]))[0], correction);
  }
}
