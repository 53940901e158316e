import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import Cloud from '../../../web/backend/client/index.js';
import { startServices } from '../../services/process.js';

let services;
let user;
let cloud;

before(async () => {
  services = await startServices();
  user = await services.createUser();
  const stored = new Map();
  const storage = {
    getItem: (key) => stored.get(key) ?? null,
    setItem: (key, value) => stored.set(key, value),
    removeItem: (key) => stored.delete(key),
  };
  cloud = new Cloud(services.deployment, { fetch: services.fetch, storage });
  await cloud.signIn(user.email, user.password);
});
after(() => services.stop());

test('the page reads the catalogue and whole books', async () => {
  const book = (await cloud.getPublishedWordbooks()).find(({ code }) => code === 'zhongkao');
  assert.deepEqual([book.is_active, book.metadata], [true, { exam_scope: 'zhongkao' }]);
  for (const mode of ['smart', 'source']) {
    const rows = await cloud.getWordbookEntries(book, mode);
    assert.equal(new Set(rows.map((row) => row.word_id)).size, book.unique_count);
  }
  const phraseBook = (await cloud.getPublishedPhraseBooks()).find(({ code }) => code === 'phrase_cet4_core');
  const phrases = await cloud.getPhraseBookEntries(phraseBook);
  assert.equal(phrases.length, phraseBook.source_count);
  assert.deepEqual(await cloud.getLearningItemByTargetKey('phrase', phrases[0].phrase_key), phrases[0]);

  const [status] = await services.call('/rest/v1/vocab_content_status', { user });
  assert.deepEqual(await cloud.getVocabularyContentVersion(), status);
  assert.match((await cloud.getPhraseContentVersion()).content_version, /^phrases-/);
});

test('the page reads a word with all its details', async () => {
  const word = await cloud.getLearningItemByTargetKey('word', 'Agree');
  assert.deepEqual([word.book_code, word.ipa_uk], ['zhongkao', 'əˈɡriː']);
  const details = await cloud.getWordStudyDetails([word.word_id]);
  const has = (rows, column, value) =>
    assert.ok(
      rows.some((row) => row[column] === value),
      value,
    );
  has(details.phrases, 'display', 'agree with');
  has(details.inflections, 'form_text', 'agreed');
  has(details.derivations, 'target_word', 'agreement');
  has(details.families, 'related_word', 'disagree');
  has(details.senses, 'part_of_speech', 'verb');
  assert.match(details.examples[0].sentence.sentence_en, /agree/i);
  assert.equal(details.examples[0].sentence.source.display_name, '澜羽自编例句');
});

test('a guest cannot read the tables, and nobody can change them', async () => {
  const asGuest = await services.call('/rest/v1/words?limit=1').catch(() => []);
  assert.deepEqual(asGuest, []);
  const admin = await services.createUser({ role: 'admin' });
  const change = { user: admin, method: 'PATCH', body: { name: '改' } };
  await assert.rejects(services.call('/rest/v1/wordbooks?code=eq.cet4', change), { status: 403 });
});
