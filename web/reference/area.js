/**
 * Reference material that ships with the page: the appendices, and the books' own examples.
 * @param {App} app
 */
export function installReference(app) {
  const appendices = LumaquillCommonAppendices.create({
    root: app.root,
    navigateTo: app.navigateTo,
    getRoute: () => app.state.route,
    getCategoryId: () => app.state.ui.commonAppendixId,
    setCategoryId: (id) => (app.state.ui.commonAppendixId = id),
  });
  app.screens.add('common-appendices', appendices.render, { refresh: () => true });
  app.screens.add('common-appendix-detail', appendices.render, { refresh: () => true });
  app.dispatch.click.add('common-appendices', appendices.handleClick);
  app.dispatch.input.add('common-appendices', appendices.handleInput);
  app.on.navigating.add(({ from, to }) => from !== to && appendices.reset());
  app.on.accountReset.add(appendices.reset);
  app.appendices = appendices;

  app.sourceMaterials = LumaquillBookSourceMaterials.create({ getContextBookCode: app.book.currentBookCode });
  app.itemStudyJoins.sourceMaterials = app.sourceMaterials;
}
