import { delegate } from '../lib/delegate.js';
import { errorMessage, warn } from '../lib/errors.js';
import { studyItemCacheKey } from '../lib/items.js';
import { iconButton } from '../ui/index.js';
import { openFavorite } from './open-favorite.js';
import { createFavoriteTabs } from './tabs.js';

/** @param {App} app */
export function installFavorites(app) {
  const tabs = createFavoriteTabs(app);
  const favorites = LumaquillPersonalWordbookController.create(app, {
    tabs: tabs.favoriteLibraryTabs,
    isShowingWords: () => app.state.route === 'favorites' && !tabs.chosen(),
    openFavorite: (favorite) => openFavorite(app, favorite),
  });
  app.favorites = favorites;
  app.favoriteTabs = tabs;

  app.screens.add('favorites', () => (tabs.chosen()?.paint ?? favorites.renderFavorites)(), {
    refresh: () => !tabs.chosen() && favorites.isUpToDate(),
  });
  app.screens.add('favorite-wordbook', favorites.renderPersonalWordbookDetail, {
    refresh: favorites.isUpToDate,
  });
  app.dispatch.click.add('favorite-tabs', tabs.handleClick);
  app.dispatch.click.add('personal-wordbooks', favorites.handleClick);
  app.dispatch.submit.add('personal-wordbooks', favorites.handleSubmit);
  app.on.navigating.add(({ from, to }) => {
    if (from !== to) favorites.closePicker();
    favorites.enter(to).catch(warn('Favorites could not be prepared'));
  });

  followLibrary(app);
  placeStars(app);
}

/** @param {App} app */
function followLibrary(app) {
  const { favorites, privateLibrary } = app;
  async function restoreFavorites() {
    if (!privateLibrary.configured()) return;
    await privateLibrary.ready();
    favorites.restoreFavoriteSnapshot();
  }

  app.startup.restoreFavorites = restoreFavorites;
  app.on.preload.add(favorites.preloadFavorites);
  app.on.profileStored.add(() => privateLibrary.configured() && favorites.preloadFavorites());
  app.lookup.favoritesWanted.add(favorites.loadPrivateFavorites);
  app.sync.merged.add(favorites.applyFavoriteChange);
  app.on.accountReset.add(favorites.reset);
  app.libraryChanged.favorite.add(({ error }) => {
    if (error) app.toast(`收藏失败：${errorMessage(error, '请重试')}`);
    favorites.applyFavoriteChange();
  });
}

/** @param {App} app */
function placeStars({ favorites, quickList, study, studyScreen, dispatch }) {
  studyScreen.tools.push((item) => [
    favorites.starButton(item, 'study-toggle-favorite', { size: 'small' }),
    iconButton('plus', '收藏到其他单词本', { size: 'small', action: 'study-favorite-more' }),
  ]);
  /** @param {(item: StudyItem) => unknown} act */
  const onStudyItem = (act) => () => {
    const item = study.currentItem();
    return item && act(item);
  };
  dispatch.click.add(
    'favorites',
    delegate({
      '[data-action="study-toggle-favorite"]': onStudyItem(favorites.toggleFavorite),
      '[data-action="study-favorite-more"]': onStudyItem(favorites.showAddToOtherPersonalWordbook),
    }),
  );

  quickList.rowControls.push((item) =>
    favorites.starButton(item, 'quick-toggle-favorite', {
      size: 'small',
      attrs: { 'data-item': studyItemCacheKey(item) },
    }),
  );
  dispatch.click.add(
    'quick-list',
    delegate({ '[data-action="quick-toggle-favorite"]': quickList.onItem(favorites.toggleFavorite) }),
  );
}
