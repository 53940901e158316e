import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { createCollection } from '../../../web/favorites/collection.js';
import { readDictationItems } from '../../../web/favorites/dictation-items.js';
import { readPersonalWordbookExportItems } from '../../../web/favorites/export-items.js';
import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';
import { openLearner } from '../sync/learner.js';

let services;
before(async () => (services = await startServices()));
after(() => services.stop());

/** A learner with no book loaded, so that nothing is known of a word without asking. */
async function openFavorites(t, user) {
  const learner = await openLearner(t, services, user ?? (await services.createUser()));
  const { app } = learner;
  app.studyItems = { currentStudyContentByIdentity: () => null };
  app.book.itemByText = () => null;
  return { app, network: learner.network, collection: createCollection(app, () => {}) };
}

const olderMark = (displayText) => ({ isFavorite: true, displayText, meaningZh: '释义', updatedAt: 1 });
const shownWords = (collection) => collection.view().favorites.map(({ displayText }) => displayText);

async function firstPhrase({ cloud }) {
  const [book] = await cloud.getPublishedPhraseBooks();
  return (await cloud.getStudyCandidateItems('phrase', book.code))[0];
}

test('older marks are moved once they can be, and one that cannot be named stays a favourite', async (t) => {
  const { app, network, collection } = await openFavorites(t);
  const phrase = await firstPhrase(app);
  const [wordId, lostId] = [crypto.randomUUID(), crypto.randomUUID()];
  app.state.marks.words[wordId] = olderMark('apple');
  app.state.marks.phrases[phrase.phrase_id] = olderMark(phrase.display);
  app.state.marks.phrases[lostId] = olderMark('withdrawn phrase');

  network.dropRequest(/legacy\/favorites/);
  await collection.loadPrivateFavorites();
  assert.equal(collection.view().favoritesRead.status, 'error');
  assert.equal(app.state.marks.words[wordId].favoriteStorage, undefined);

  await collection.loadPrivateFavorites();
  assert.deepEqual(shownWords(collection).sort(), ['apple', phrase.display].sort());
  assert.equal(app.state.marks.words[wordId].favoriteStorage, 'r2');
  assert.deepEqual(app.state.marks.phrases[lostId], olderMark('withdrawn phrase'));
});

test('the marks follow what another device starred and unstarred', async (t) => {
  const user = await services.createUser();
  const { app, collection } = await openFavorites(t, user);
  const { library } = createDevice(services, user);
  const apple = { word: 'apple', wordId: crypto.randomUUID() };
  for (const isFavorite of [true, false]) {
    await library.setFavorite(apple, isFavorite);
    await library.flush();
    await collection.preloadFavorites(true);
    assert.equal(app.marks.markFor(apple).isFavorite, isFavorite);
    assert.equal(collection.view().books[0].wordCount, Number(isFavorite));
  }
  assert.deepEqual(app.state.pendingSync.marks, {});
});

test('an export finds missing meanings, and keeps what it has when matching fails', async (t) => {
  const { app, network, collection } = await openFavorites(t);
  const { word_id: wordId, raw_meaning: meaning } = await app.cloud.getLearningItemByTargetKey(
    'word',
    'study',
  );
  const favorites = [
    { word: 'study', wordId },
    { word: 'apple', meaning: '苹果' },
    { word: 'Apple', userEntryId: crypto.randomUUID(), meaning: '自己的苹果' },
    { word: 'zzxqy' },
  ];
  for (const favorite of favorites) await app.privateLibrary.setFavorite(favorite, true);
  await collection.loadPrivateFavorites();
  const kept = favorites.map(({ word }) =>
    collection.view().favorites.find((item) => item.displayText === word),
  );

  network.dropRequest(/preview_user_vocabulary_matches/, Infinity);
  const unmatched = await readPersonalWordbookExportItems(app, kept, { forWordbook: true });
  assert.deepEqual(
    unmatched.map((item) => [item.inputText, item.meaningZh, item.match?.matched_word_id]),
    [
      ['study', meaning, wordId],
      ['apple', '苹果', undefined],
      ['zzxqy', '', undefined],
    ],
  );

  const books = [
    { id: 'small', unique_count: 10 },
    { id: 'large', unique_count: 20 },
  ];
  app.catalog = { ensureBookCatalog: async () => {}, books: () => books };
  const items = await readDictationItems(app, kept);
  assert.deepEqual(
    items.map((item) => [item.word, item.contentType, item.bookId]),
    [
      ['study', 'word', 'large'],
      ['apple', 'word', 'large'],
      ['Apple', 'unmatched', undefined],
    ],
  );
  await assert.rejects(readDictationItems(app, kept.slice(3)), /当前单词本没有可出题的词条/);
});
