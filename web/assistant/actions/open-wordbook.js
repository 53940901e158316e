import { failure } from '../failure.js';
import { bookSources } from './book-source.js';
import { bookSummary } from './summaries.js';

/** @import { Work } from '../guard.js' */
/** @import { BookSource } from './book-source.js' */

/**
 * Shows a book. The list of an official book is that of the book being studied, so it becomes that.
 * @param {App} app
 * @param {ToolArguments} args
 * @param {Work} work
 * @returns {Promise<ToolResult>}
 */
export async function openWordbook(app, args, work) {
  const { resolve } = bookSources(app, work);
  const activate = args.activate === true;
  let source = await resolve(args, { activate });
  const { kind, id, revisionId, title, userWordbook } = source;
  const isOfficial = kind === 'official' || kind === 'phrasebook';

  if (userWordbook) {
    app.userWordbooks.openUserWordbook(id, userWordbook.catalogKind, revisionId ?? undefined);
  } else if (isOfficial) {
    source = await resolve(args, { activate: true, unloaded: '词书尚未成功切换' });
    app.navigateTo('quick');
  } else if (activate) {
    await practiseFavorites(app, source, work);
  } else {
    showFavorites(app, source);
  }

  const { length: itemCount } = kind === 'favorite' ? app.favorites.itemsOf(id) : await source.readItems();
  const done = { opened: true, verified: true, goalCompleted: true, activated: activate || isOfficial };
  const opened = { ...done, wordbookId: id, revisionId, title, kind, itemCount, route: app.state.route };
  return { ...opened, summary: bookSummary(opened) };
}

/** @type {(app: App, source: BookSource, work: Work) => Promise<void>} */
export async function practiseFavorites(app, source, work) {
  showFavorites(app, source);
  await work.settled(app.beginFavoritePractice(source.id));
  if (app.state.route !== 'study') throw failure('ASSISTANT_STUDY_UNCONFIRMED', '收藏练习尚未成功启动');
}

/** @type {(app: App, source: BookSource) => void} */
function showFavorites(app, { id }) {
  app.state.ui.personalWordbookId = id;
  app.navigateTo('favorite-wordbook');
}
