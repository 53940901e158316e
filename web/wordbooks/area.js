import { delegate } from '../lib/delegate.js';
import { hasTeachingWorkspace } from '../lib/roles.js';
import { ownWordbookLabel } from '../lib/user-wordbooks.js';
import { button } from '../ui/index.js';
import { createActivation } from './study/activation.js';
import { installPrivateContent } from './study/private-content.js';

/** @param {App} app */
export function installUserWordbooks(app) {
  const model = LumaquillUserWordbooks;
  const books = LumaquillUserWordbookCatalogController.create({ app, model });
  const composer = LumaquillWordbookImportController.create({ app, model, books });
  const lifecycle = LumaquillUserWordbookLifecycleController.create({ app, books });
  const material = LumaquillMaterialImportController.create({
    app,
    createMatcher: LumaquillMaterialImport.createMatcher,
    previewWordSelection: composer.previewWordSelection,
  });
  app.userWordbooks = { ...books, ...composer, ...lifecycle, ...createActivation(app, books) };
  app.loadMaterialMatcher = material.loadMatcher;
  installPrivateContent(app, model, books.revisions);
  installScreens(app);

  const { click, input, change, submit } = app.dispatch;
  click.add('user-wordbooks', pageClicks(app));
  click.add('user-wordbooks', composer.handleClick);
  click.add('material-import', material.handleClick);
  submit.add('user-wordbooks', delegate({ '#userWordbookCorrectionForm': books.saveUserWordbookCorrection }));
  for (const controller of [composer, material]) {
    input.add('user-wordbooks', controller.handleInput);
    change.add('user-wordbooks', controller.handleChange);
    submit.add('user-wordbooks', controller.handleSubmit);
  }

  app.sync.held.add(lifecycle.holdsSync);
  app.sync.historyReset.add(() => {
    // Any of the books may be the one that was deleted.
    books.resetCatalog();
    books.revisions.dropCaches();
    app.studyItems.discardPrivateItems();
  });
  app.persistence.storageFull.add(books.revisions.dropCaches);
  app.on.accountReset.add(function resetUserWordbookRuntime() {
    books.resetCatalog();
    composer.resetComposer();
    material.reset();
    lifecycle.forgetDeletion();
  });
}

/** @param {App} app */
function installScreens(app) {
  const books = app.userWordbooks;
  app.bookPage.sections.push(
    {
      value: 'personal',
      label: () => (app.getOwnerId() ? ownWordbookLabel(app.getProfile()) : null),
      content: () => books.renderUserWordbookCatalog('personal'),
      actions: books.creationButtons,
    },
    {
      value: 'assigned',
      label: () => (hasTeachingWorkspace(app.getProfile()) ? '老师布置' : null),
      content: () => books.renderUserWordbookCatalog('assigned'),
    },
  );
  app.screens.add('user-wordbook', books.renderUserWordbookDetail);
  app.study.starting.add(
    (mode) => (mode === 'review' || mode === 'history') && books.loadUserWordbookCatalog(),
  );
  app.studyScreen.tools.push(
    (item, { preview }) =>
      preview &&
      books.canCorrectUserWordbookItem(item) &&
      button('编辑', { variant: 'ghost', size: 'small', icon: 'edit', action: 'correct-studied-item' }),
  );
  app.on.navigating.add(({ to }) => {
    const showsList = to === 'books' && app.state.library.wordbookSection !== 'official';
    if (showsList && !books.catalog().refreshing) books.loadUserWordbookCatalog(true);
  });
}

/** @param {App} app */
function pageClicks(app) {
  const books = app.userWordbooks;
  /** @param {Promise<unknown> | null} loading */
  const showing = (loading) => {
    app.render();
    return loading;
  };
  return delegate({
    '[data-user-wordbook]': ({ dataset }) =>
      books.openUserWordbook(dataset.userWordbook, dataset.wordbookKind, dataset.revisionId),
    '[data-action="retry-user-wordbooks"]': () => showing(books.loadUserWordbookCatalog(true)),
    '[data-action="retry-user-wordbook-items"]': () => {
      const book = books.selectedUserWordbook();
      return showing(book && books.loadUserWordbookDetails(book, true));
    },
    '[data-action="open-user-wordbook-item"]': ({ dataset }) => {
      const item = books.openBookItem(dataset.revisionItemId);
      if (item) app.study.openQuickStudy(item, 'user-wordbook');
    },
    '[data-action="correct-user-wordbook-item"]': ({ dataset }) =>
      books.showUserWordbookCorrectionEditor(books.openBookItem(dataset.revisionItemId)),
    '[data-action="correct-studied-item"]': () =>
      books.showUserWordbookCorrectionEditor(app.study.currentItem()),
    '[data-action="start-user-wordbook-study"]': books.requestUserWordbookStudy,
    '[data-action="revise-user-wordbook"]': () =>
      books.showUserWordbookRevisionComposer(books.selectedUserWordbook(), books.openBook().items),
    '[data-action="archive-user-wordbook"]': books.showArchiveUserWordbookConfirmation,
    '[data-action="confirm-archive-user-wordbook"]': books.archiveSelectedUserWordbook,
    '[data-action="delete-user-wordbook"]': books.showDeleteUserWordbookConfirmation,
    '[data-action="confirm-delete-user-wordbook"]': books.deleteSelectedUserWordbook,
    '[data-action="retry-delete-user-wordbook"]': books.retryUserWordbookDeletion,
    '[data-action="refresh-after-user-wordbook-deletion"]': books.refreshAfterUserWordbookDeletion,
  });
}
