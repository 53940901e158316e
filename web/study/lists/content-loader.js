/** @import { ProgressEntry } from '../records/progress-store.js' */

/**
 * Fetches the content that a page's entries lack, once per visit, and repaints the page with the outcome.
 * @param {App} app
 * @param {string} route
 * @returns {(entries: readonly ProgressEntry[]) => 'loading' | 'done' | 'failed'}
 */
export function createContentLoader(app, route) {
  /** @type {{ wanted: string, status: 'loading' | 'done' | 'failed' } | null} */
  let attempt = null;
  app.on.navigating.add(() => (attempt = null));
  app.on.accountReset.add(() => (attempt = null));

  return (entries) => {
    if (app.studyItems.studyItemsForProgressEntries(entries).length === entries.length) return 'done';
    const wanted = entries.map(({ identity }) => identity).join();
    if (attempt?.wanted === wanted) return attempt.status;

    /** @type {NonNullable<typeof attempt>} */
    const started = (attempt = { wanted, status: 'loading' });
    /** @param {'done' | 'failed'} status */
    const finish = (status) => {
      started.status = status;
      if (attempt === started && app.state.route === route) app.render();
    };
    app.studyItems.hydrateProgressStudyItems(entries).then(
      () => finish('done'),
      () => finish('failed'),
    );
    return 'loading';
  };
}
