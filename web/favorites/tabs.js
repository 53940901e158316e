import { delegate } from '../lib/delegate.js';
import { tabs } from '../ui/index.js';

const WORDS = { value: 'words', label: '单词本' };

/**
 * The favourites page shows the word books, unless another area's tab is chosen.
 * @param {Pick<App, 'getState' | 'saveState' | 'navigateTo'>} services
 */
export function createFavoriteTabs({ getState, saveState, navigateTo }) {
  /** @type {{ value: string, label: string, paint: () => unknown }[]} */
  const others = [];

  const chosen = () => others.find(({ value }) => value === getState().ui.favoriteLibraryTab);

  /** @param {HTMLElement} tab */
  function choose({ dataset }) {
    getState().ui.favoriteLibraryTab = String(dataset.favoriteLibraryTab);
    saveState();
    navigateTo('favorites');
  }

  function favoriteLibraryTabs() {
    const current = (chosen() ?? WORDS).value;
    const items = [WORDS, ...others];
    return (
      others.length > 0 && tabs({ label: '收藏类型', attribute: 'data-favorite-library-tab', current, items })
    );
  }

  return {
    others,
    chosen,
    favoriteLibraryTabs,
    handleClick: delegate({ '[data-favorite-library-tab]': choose }),
  };
}
