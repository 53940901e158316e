interface App {
  privateLibrary: import('./library/private-library.js').PrivateLibrary;
  /** What the private library announces: a local change, the service's answer to it, or a newer note. */
  libraryChanged: {
    note: import('../app/hooks.js').Signal<
      [note: import('./library/types.js').Note, target: import('./library/types.js').Target]
    >;
    favorite: import('../app/hooks.js').Signal<[change: import('./library/types.js').FavoriteChange]>;
  };
  contentCache: import('./library/content-cache.js').ContentCache;
}
