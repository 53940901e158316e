import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createLibrary } from '../../../web/study/library/library.js';
import { memoryStorage } from '../support/device.js';

const BOOK = { id: 'book-1', code: 'ielts', name: 'IELTS', metadata: {} };
const row = (id, lemma, meaning) => ({ word_id: id, lemma, raw_word: lemma, raw_meaning: meaning });
const ROWS = [row('w1', 'case', 'n. 情况'), row('w2', 'case study', 'n. 个案研究')];

/** A signed-in page with a cached book, whose content cache answers with `record` once asked. */
function libraryWithCachedBook() {
  globalThis.localStorage = memoryStorage();
  const wanted = { contentType: 'word', bookCode: 'ielts', sequenceMode: 'smart' };
  localStorage.setItem(
    'lumaquill_vocab_cache_v1',
    JSON.stringify({
      ...wanted,
      books: [BOOK],
      phraseBooks: [],
      rows: ROWS,
      contentVersion: 'v1',
      savedAt: 1,
    }),
  );
  const installed = [];
  const signal = () => ({ add() {} });
  const app = /** @type {any} */ ({
    state: { library: { contentType: 'word' }, settings: { sequenceMode: 'smart' } },
    on: { accountReset: signal(), navigating: signal() },
    persistence: { storageFull: signal() },
    getOwnerId: () => 'owner',
    isGuestMode: () => false,
    fence: () => () => true,
    screens: { refresh() {} },
    catalog: {
      fillIfEmpty() {},
      apply() {},
      contentVersion: () => 'v1',
      loadPublishedBookCatalog: async () => ({ books: [BOOK], phraseBooks: [] }),
    },
    book: {
      ownBook: () => null,
      selectedCode: () => 'ielts',
      currentBook: () => BOOK,
      install: (items) => installed.push(items.map(({ id, meaning }) => `${id} ${meaning}`)),
    },
    contentCache: { peek: async () => null, seed: async () => {}, load: null },
  });
  const library = createLibrary(app, { bookKey: (...parts) => parts.join(':') });
  /** @param {Record<string, any>[]} rows what the server says the book holds now */
  const refreshWith = (rows) => {
    app.contentCache.load = async (cacheKey) => ({
      cacheKey,
      contentVersion: 'v1',
      data: { ...wanted, books: [BOOK], phraseBooks: [], rows },
      source: 'network',
    });
    return library.loadLibrary(true, { waitForRefresh: true });
  };
  return { library, installed, refreshWith, app };
}

test('a book that the server sends again unchanged is not installed twice; a changed one is', async () => {
  const { library, installed, refreshWith } = libraryWithCachedBook();
  assert.equal(library.hydrateLibraryFromCache(), true);
  assert.deepEqual(installed, [['w1 n. 情况', 'w2 n. 个案研究']]);

  await refreshWith(structuredClone(ROWS));
  assert.equal(installed.length, 1);

  await refreshWith([ROWS[0], row('w2', 'case study', 'n. 案例研究')]);
  assert.deepEqual(installed.at(-1), ['w1 n. 情况', 'w2 n. 案例研究']);
  await refreshWith([ROWS[0], row('w2', 'case study', 'n. 案例研究')]);
  assert.equal(installed.length, 2);
});

test('choosing a book puts its words in the learning order again', () => {
  const { library, app } = libraryWithCachedBook();
  Object.assign(app.state, { quick: {}, study: {} });
  app.state.library.sequenceMode = app.state.settings.sequenceMode = 'source';
  let settingsSaved = 0;
  app.saveSettings = () => (settingsSaved += 1);
  library.chooseBook('word', 'cet4');
  assert.deepEqual(
    [app.state.library.sequenceMode, app.state.settings.sequenceMode, app.state.settings.selectedBookCode],
    ['smart', 'smart', 'cet4'],
  );
  assert.equal(settingsSaved, 1);
});
