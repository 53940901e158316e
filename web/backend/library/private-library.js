import { Account } from './account.js';
import { favoriteSnapshot } from './books.js';
import { accountChanged, failure } from './failures.js';
import { favoriteId, sortFavoriteItems } from './favorite-list.js';
import { flush, flushInBackground } from './flush.js';
import { documentMethods, favoriteMethods, practiceMethods, writingMethods } from './methods.js';
import { TIME_LIMITS } from './service.js';
import { createLibraryStore } from './store.js';

export { targetKey, targetOf } from './target.js';

/** @import { LibraryOptions, Row, Surroundings } from './types.js' */
/** @typedef {ReturnType<typeof create>} PrivateLibrary */

/** @param {LibraryOptions} options */
export function create(options) {
  const surroundings = surroundingsOf(options);
  const { cloud } = surroundings;
  /** @type {{ account: Account, loading: Promise<Account> } | null} */
  let bound = null;

  function resetAccount() {
    bound?.account.close();
    bound = null;
  }

  async function bind() {
    if (!cloud.sessionUserId() || !cloud.session?.access_token)
      throw failure('请先登录', 'UNAUTHORIZED', 401);
    if (!bound?.account.isCurrent()) {
      const account = new Account(surroundings);
      bound = { account, loading: account.load() };
      // The next call tries the storage again.
      bound.loading.catch(() => account.close());
    }
    return bound.loading;
  }

  /** The cache, for the methods that answer at once; null until the signed-in owner's has been loaded. */
  function loadedAccount() {
    return bound?.account.loaded && bound.account.isCurrent() ? bound.account : null;
  }

  /**
   * Makes a method that runs for whoever is signed in when it is called.
   * @type {import('./methods.js').SignedIn}
   */
  function signedIn(operation) {
    return async (...values) => {
      const account = await bind();
      account.assertCurrent();
      const result = await operation(account, ...values);
      account.assertCurrent();
      return result;
    };
  }

  /** @param {Row} item */
  function favoriteState(item) {
    let favorite = null;
    try {
      favorite = loadedAccount()?.value(favoriteId(item));
    } catch {
      // An item without a valid target cannot have been made a favourite.
    }
    return { known: Boolean(favorite), is_favorite: Boolean(favorite?.is_favorite) };
  }

  function flushWhenOnline() {
    if (surroundings.endpoint) bind().then(flushInBackground, () => {});
  }
  globalThis.addEventListener?.('online', flushWhenOnline);

  return Object.freeze({
    configured: () => surroundings.endpoint !== '',
    ready: signedIn(({ owner, identity }) => ({ owner, identity })),
    resetAccount,
    /** @param {string} ownerId */
    async clearAccountLocalData(ownerId) {
      // A deleted account's session has ended by now; only somebody else's is a reason to stop.
      if (!ownerId || ![ownerId, ''].includes(cloud.sessionUserId())) throw accountChanged();
      resetAccount();
      await surroundings.storage.clearOwner(ownerId);
    },
    dispose() {
      globalThis.removeEventListener?.('online', flushWhenOnline);
      resetAccount();
    },
    flush: signedIn(flush),
    pendingCount: signedIn((account) => account.store.entryCount(account.owner)),

    favoriteState,
    /** @param {Row} item */
    isFavorite: (item) => favoriteState(item).is_favorite,
    favoriteSnapshot() {
      const account = loadedAccount();
      return account && favoriteSnapshot(account);
    },
    personalWordbookAccess() {
      const available = Boolean(bound?.account.isCurrent());
      return { available, can_create: available };
    },
    sortFavoriteItems,

    ...favoriteMethods(signedIn),
    ...practiceMethods(signedIn),
    ...writingMethods(signedIn),
    ...documentMethods(signedIn),
  });
}

/**
 * @param {LibraryOptions} options
 * @returns {Surroundings}
 */
function surroundingsOf(options) {
  if (!options?.cloud) throw failure('缺少登录客户端', 'CLIENT_REQUIRED');
  const endpoint = String(options.endpoint ?? '')
    .trim()
    .replace(/\/+$/, '');
  if (endpoint && !/^https:\/\/[^\s/?#][^\s?#]*$/i.test(endpoint))
    throw failure('私人词库地址无效', 'INVALID_ENDPOINT');
  return {
    ...options,
    endpoint,
    storage: options.storage ?? createLibraryStore(globalThis.indexedDB),
    fetch: options.fetch ?? ((url, init) => fetch(url, init)),
    now: options.now ?? (() => Date.now()),
    timeLimits: options.timeLimits ?? TIME_LIMITS,
  };
}
