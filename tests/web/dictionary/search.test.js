import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openHistory } from '../../../web/dictionary/lookup/history.js';
import { createSteadyResults } from '../../../web/dictionary/lookup/steady-results.js';
import { createWordFinder } from '../../../web/dictionary/lookup/word-finder.js';
import { exampleLookupVariants } from '../../../web/dictionary/lookup/word-forms.js';
import { create as createSearch } from '../../../web/dictionary/search/dictionary-search.js';
import { create as createResults } from '../../../web/dictionary/search/result-controller.js';
import * as searchPack from '../../../web/dictionary/search/search-pack.js';
import { deferred } from '../../../web/lib/async.js';
import * as rows from '../../../web/study/library/rows.js';
import { memoryStorage } from '../support/device.js';

const word = (lemma, raw_meaning) =>
  rows.wordStudyItemFromRow({ word_id: `id-${lemma}`, lemma, raw_meaning });
const BOOK = [
  word('scatter', 'v. 分散'),
  word('cattle', 'n. 牛'),
  word('cat', 'n. 猫'),
  word('length', 'n. 长度'),
  rows.phraseStudyItemFromRow({
    phrase_id: 'p',
    phrase_key: 'phr_1',
    display: 'a kitty',
    meaning_zh: '小猫',
  }),
];
const ALIASES = [['喵星人', 'phrase', 'phr_1'], ['喵星人', 'word', ' Cat '], 'junk'];

const hit = (text, match_score, more) => ({
  result_key: `word:${text}`,
  content_type: 'word',
  target_key: text,
  display_text: text,
  meaning_zh: 'n. 猫',
  match_score,
  ...more,
});
const packHit = (text, score, more) =>
  hit(text, score, { search_pack: true, source_label: '离线词典', ...more });
const ranking = (hits) => hits.map((found) => `${found.display_text} ${found.match_score}`);
const unreachable = () => Promise.reject(new Error('网络不可用'));

function dictionary({ pack = async () => [], server = unreachable, aliases, lookupMeaning = () => '' } = {}) {
  const screen = { route: 'home', ownerId: 'ann', opened: [] };
  const shared = {
    getWords: () => BOOK,
    searchPack: { search: pack, status: unreachable },
    rareMeanings: { lookupMeaning },
  };
  const search = createSearch({
    ...shared,
    currentBookTitle: () => '雅思',
    fetchAsset: aliases ?? (async () => Response.json({ schema_version: 1, entries: ALIASES })),
    searchDictionary: server,
    warn() {},
  });
  const results = createResults({
    ...shared,
    ...rows,
    getState: () => screen,
    getOwnerId: () => screen.ownerId,
    cloud: { getLearningItemByTargetKey: unreachable, getLearningItemsByIds: unreachable },
    currentStudyContentByIdentity: () => null,
    isMandatoryUpdateVisible: () => false,
    loadPrivateFavorites: unreachable,
    openQuickStudy: (item) => screen.opened.push(item),
  });
  return { ...shared, ...search, ...results, screen };
}

test('the book is searched by word, meaning and everyday name', async () => {
  const cases = {
    ' ＣＡＴ ': ['cat 0', 'cattle 10', 'scatter 20'],
    猫: ['cat 40', 'a kitty 40'],
    '⻓度': ['length 40'],
    喵星人: ['cat 60', 'a kitty 61'],
  };
  for (const [query, expected] of Object.entries(cases)) {
    const { results, offline } = await dictionary().searchGlobalDictionary(query);
    assert.deepEqual([ranking(results), offline], [expected, true], query);
  }
});

test("a word from all three sources is one row, with the server's id and the fullest meaning", async () => {
  const { results, offline } = await dictionary({
    server: async () => [hit('cat', 0, { word_id: 'server-id' })],
    pack: async () => [packHit('Cat', 0, { meaning_zh: 'n. 猫；猫科动物' }), packHit('cut', 80)],
  }).searchGlobalDictionary('cat');
  assert.deepEqual(ranking(results), ['cat 0', 'cattle 10', 'scatter 20', 'cut 80']);
  assert.deepEqual(
    [results[0].word_id, results[0].meaning_zh, offline],
    ['server-id', 'n. 猫；猫科动物', false],
  );
});

test('the server failing is an error only when nothing else has found anything', async () => {
  let aliasReads = 0;
  const aliases = async () =>
    aliasReads++ ? Response.json({ schema_version: 1, entries: ALIASES }) : unreachable();
  const { searchGlobalDictionary } = dictionary({ pack: unreachable, aliases });
  await assert.rejects(searchGlobalDictionary('喵星人', { streamLocal: true }), /网络不可用/);
  assert.equal((await searchGlobalDictionary('喵星人')).results.length, 2);
});

test('a slow source delays no other, and does not move what is on show', async () => {
  const [server, packArrived] = [deferred(), deferred()];
  const { searchGlobalDictionary } = dictionary({
    server: () => server.promise,
    pack: async () => [packHit('cut', 80)],
  });
  const first = await searchGlobalDictionary('catt', { streamLocal: true, onUpdate: packArrived.resolve });
  assert.deepEqual([ranking(first.results), first.pending], [['cattle 10', 'scatter 20'], true]);
  assert.equal((await packArrived.promise).results.length, 3);

  const arrange = createSteadyResults();
  arrange(first.results);
  server.resolve([hit('catt', 0), hit('catty', 10), hit('cattle', 10, { word_id: 'server-id' })]);
  const shown = arrange((await first.followUp).results);
  assert.deepEqual(ranking(shown), ['catt 0', 'cattle 10', 'catty 10', 'scatter 20', 'cut 80']);
  assert.deepEqual([shown[1].word_id, shown[1].meaning_zh], ['server-id', 'n. 牛']);
});

test('a hit opens as the item of the book, else as a preview made from the hit', async () => {
  const { openGlobalDictionaryResult, screen } = dictionary();
  await openGlobalDictionaryResult(packHit('cat', 0, { meaning_zh: 'n. 猫；猫科动物' }));
  await openGlobalDictionaryResult(packHit('lynx', 0));
  const [cat, lynx] = screen.opened;
  assert.deepEqual([cat.id, cat.meaning, cat.dictionaryMeaning], ['id-cat', 'n. 猫', 'n. 猫；猫科动物']);
  assert.equal(BOOK[2].dictionaryMeaning, undefined);
  assert.deepEqual([lynx.id, lynx.bookName, lynx.officialKey], ['pack:lynx', '离线词典', 'lynx']);
  await assert.rejects(
    openGlobalDictionaryResult(hit('x', 0, { content_type: 'unmatched' })),
    /该词条暂时无法打开/,
  );

  for (const change of [{ ownerId: 'bob' }, { route: 'me' }]) {
    const opening = openGlobalDictionaryResult(packHit('lynx', 0));
    Object.assign(screen, change);
    assert.equal(await opening, false);
  }
  assert.equal(screen.opened.length, 2);
});

test('an address that is not plain HTTPS never reaches the host', async (t) => {
  const invoke = t.mock.fn(async () => ({}));
  globalThis.__LUMAQUILL_SHELL__ = { invoke };
  for (const searchPackUrl of [
    'http://a.example/p',
    'https://u:p@a.example/p',
    'https://a.example/p?x',
    'packs',
  ]) {
    globalThis.LUMAQUILL_SUPABASE = { searchPackUrl };
    await assert.rejects(searchPack.install(), /搜索包地址未配置/);
  }
  globalThis.LUMAQUILL_SUPABASE = { searchPackUrl: 'https://a.example/p//' };
  await searchPack.install();
  const sent = invoke.mock.calls.map((call) => call.arguments[1]);
  assert.deepEqual(sent, [{ manifestUrl: 'https://a.example/p/latest.json' }]);
});

test('the history keeps ten words, each once, and never the study item', () => {
  const storage = memoryStorage();
  const history = openHistory(storage, 'ann');
  for (let count = 0; count < 12; count++) history.add(hit(`w${count}`, 0));
  history.add(hit('w5', 0, { target_key: undefined, word_id: 'id', local_item: BOOK[0] }));

  const entries = openHistory(storage, 'ann').entries();
  assert.equal(entries.map((entry) => entry.display_text).join(), 'w5,w11,w10,w9,w8,w7,w6,w4,w3,w2');
  assert.ok(!('local_item' in entries[0]));
  assert.deepEqual(openHistory(storage, 'bob').entries(), []);
});

test('a tapped word is tried as itself, then as each word that it may be a form of', () => {
  const cases = {
    Studies: 'studies study studi studie',
    running: 'running runn run runne',
    went: 'went go',
    'cat’s': "cat's",
    'well-founded': 'well-founded',
    bed: 'bed',
  };
  for (const [tapped, variants] of Object.entries(cases)) {
    assert.equal(exampleLookupVariants(tapped).join(' '), variants);
  }
});

test('a tapped word is found offline, in the book or the pack', async () => {
  const packed = {
    began: [packHit('begin', 2), packHit('vegan', 80)],
    begin: [packHit('begin', 0)],
    xyz: [packHit('xy', 80)],
  };
  const lookUp = createWordFinder({
    ...dictionary({ pack: async (query) => packed[query] ?? [] }),
    getCurrentItem: () => word('lie', 'v. 躺'),
    wordDetails: {
      detailFor: (id) => (id === 'id-lie' ? { inflections: [{ form_text: 'lain' }] } : null),
      warmWordStudyDetails: async () => {},
    },
  });
  const found = async (tapped) => (await lookUp(tapped))?.item.id;
  assert.deepEqual(await Promise.all(['Lain', 'cats', 'began', 'xyz'].map(found)), [
    'id-lie',
    'id-cat',
    'pack:begin',
    undefined,
  ]);
  await assert.rejects(lookUp('qqq'), /网络不可用/);
});
