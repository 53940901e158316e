import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { meaningEntries, senseKey } from '../../../web/lib/meanings.js';
import * as engine from '../../../web/study/engine/index.js';
import { lookAlikeScore, LOOK_ALIKE } from '../../../web/study/engine/spelling.js';

const { generateQuestion, seededRandom } = engine;
const word = (text, meaning) => ({ wordId: text, word: text, meaning });
const FILLERS = '猫 狗 山 河 云 雨 桥 船 鱼 草'
  .split(' ')
  .map((meaning, index) => word(`filler${index}`, `n. ${meaning}`));

test('a meaning is shortened to two lines and four senses, spread over the list', () => {
  const cases = [
    ['n. 一；二，二、三', 'n. 一；二；三'],
    ['n. 一；二；三；四；五；六；七', 'n. 一；三；五；七...'],
    ['N./V. 一；二；三;adj. 四\nadv. 五', 'n./v. 一；三\nadj. 四...'],
    ['n. 僻：学者\nn. 大学（指公立，私立）', 'n. 学者；大学(指公立,私立)'],
    ['', ''],
  ];
  for (const [meaning, label] of cases) assert.equal(engine.representativeMeaning({ meaning }), label);
});

test('a word is asked for by its meanings as shown, with a rare sense on a line of its own', () => {
  const cases = [
    ['n. 论据；理由\nn. 僻：案件', 'n. 论据；理由\nn. 僻：案件'],
    ['n. 猫\nn. 小猫；v. 抓', 'n. 猫；小猫\nv. 抓'],
  ];
  for (const [meaning, prompt] of cases) {
    const target = word('target', meaning);
    assert.equal(generateQuestion(target, [target, ...FILLERS], 'zh_to_en').prompt, prompt, meaning);
  }
});

test('meanings conflict when one could be taken for the other', () => {
  // [first, second, loosely, strictly]
  const cases = [
    ['v. 开始', 'v. 着手', true, true],
    ['adj. 令人满意的', 'v. 使满意', false, true],
    ['n. ⻋辆', 'n. 车辆', true, true],
    ['n. 银行；河岸；堤', 'n. 海滨；支柱；河岸', false, true],
    ['n. 水', 'n. 水果', false, false],
    ['', 'n. 水', false, false],
  ];
  for (const [first, second, ...expected] of cases) {
    const found = [false, true].map((strict) => engine.meaningsConflict(first, second, strict));
    assert.deepEqual(found, expected, `${first} / ${second}`);
  }
});

test('an option is never a synonym, an excluded word, another type or the twin of another option', () => {
  const target = word('big', 'adj. 大的');
  const unfit = [
    word('large', 'adj. 巨型的'),
    word('bag', 'n. 包'),
    word('bug', 'n. 虫'),
    { phraseId: 'p', word: 'big up', meaning: '称赞' },
  ];
  const twins = [word('pig', 'n. 猪'), word('hog', 'n. 猪')];
  const options = {
    synonymGroups: [
      { meaning: '大的', partOfSpeech: 'adjective', items: [{ word: 'Large', meaning: '巨型的' }] },
    ],
    excludedDistractorIds: ['bag'],
    confusionRelations: new Map([['bug', { equivalentVariant: true }]]),
  };
  for (const direction of ['en_to_zh', 'zh_to_en'])
    assert.deepEqual(
      generateQuestion(target, [target, ...unfit, ...twins], direction, options).distractorIds,
      ['pig'],
    );

  const phrase = (text, meaning) => ({ phraseId: text, word: text, meaning });
  const partlyRight = [phrase('take off', '起飞；脱下；请假'), phrase('lift off', '发射；升空；起飞')];
  assert.throws(() => generateQuestion(partlyRight[0], partlyRight, 'en_to_zh'), /无歧义选项/);

  const [begin, start] = [word('begin', 'v. 开始'), word('start', 'v. 开始；出发')];
  assert.throws(() => generateQuestion(begin, [start], 'en_to_zh'), /当前词暂时无法生成无歧义选项/);
  assert.throws(() => generateQuestion({ phraseId: 'p', word: 'a b' }, [], 'en_to_zh'), /当前词组缺少/);
});

test('confusable words come first, then look-alikes, then the same part of speech', () => {
  const pool = [...FILLERS, word('run', 'v. 跑'), word('adopt', 'v. 收养'), word('adept', 'adj. 熟练的')];
  const question = generateQuestion(word('adapt', 'v. 适应'), pool, 'en_to_zh', {
    confusionWords: ['adept'],
  });
  assert.deepEqual(question.distractorIds, ['adept', 'adopt', 'run']);
});

test("an own entry's options look alike: its book's entries first, and borrowed words without their labels", () => {
  const entry = (text, meaning) => ({ userEntryId: text, word: text, meaning });
  const target = entry('carbon neutrality', '碳中和');
  const labels = (pool) =>
    generateQuestion(target, [target, ...pool], 'en_to_zh', { random: seededRandom('s') }).options.map(
      ({ label }) => label,
    );

  const ownEntries = [entry('greenhouse', '温室'), entry('emission', '排放'), entry('offset', '抵消')];
  assert.deepEqual(labels([...FILLERS, ...ownEntries]).sort(), ['抵消', '排放', '温室', '碳中和']);

  const borrowed = labels([entry('greenhouse', '温室'), ...FILLERS]);
  assert.equal(borrowed.length, 4);
  assert.ok(
    borrowed.every((label) => !/^[a-z]+\./.test(label)),
    borrowed.join(' | '),
  );
  assert.deepEqual(
    generateQuestion(FILLERS[0], FILLERS, 'en_to_zh').options.map(({ label }) => label.split(' ')[0]),
    ['n.', 'n.', 'n.', 'n.'],
  );
});

test('a word the learner has confused comes up more often, except just after it was shown', () => {
  const now = Date.now();
  const ask = (seed, stat) =>
    generateQuestion(word('tree', 'n. 树'), FILLERS, 'en_to_zh', {
      personalConfusionStats: new Map([['filler9', stat]]),
      random: seededRandom(String(seed)),
      now,
    });
  const share = (stat) =>
    Array.from({ length: 100 }, (_, seed) => ask(seed, stat)).filter(({ distractorIds }) =>
      distractorIds.includes('filler9'),
    ).length;
  const confused = { recentWrongScore: 6, cumulativeWrongCount: 6, updatedAt: now };

  assert.ok(share(confused) > 1.8 * share({}));
  assert.ok(share({ ...confused, cooldownUntil: now + 1 }) < share({}));
  assert.equal(share({ ...confused, direction: 'zh_to_en' }), share({}));
  assert.deepEqual(ask(7, confused), ask(7, confused));
});

const shipped = (file) => JSON.parse(readFileSync(`build/content/pwa/guest-library/${file}.json`, 'utf8'));

test('the short cut to look-alikes misses none', () => {
  const words = shipped('word-zhongkao').rows.map((row) => row.word_key.replace(/[^a-z]/g, ''));
  for (const a of words.slice(0, 100)) {
    const expected = words.filter((b) => engine.spellingSimilarity(a, b) >= LOOK_ALIKE);
    assert.deepEqual(
      words.filter((b) => lookAlikeScore(a, b)),
      expected,
    );
  }
});

// Every word of every book takes minutes. Set LUMAQUILL_EVERY_WORD=1 after a change to the lexicon.
const MOST_ASKED_PER_BOOK = process.env.LUMAQUILL_EVERY_WORD ? Infinity : 25;
const sensesOf = (item) => meaningEntries(item).flatMap(({ senses }) => senses.map(senseKey));
const { books, phraseBooks } = shipped('index');

for (const book of [...books, ...phraseBooks]) {
  test(`the items of ${book.code} get four options in both directions, one of them right`, () => {
    const { rows } = shipped(`${books.includes(book) ? 'word' : 'phrase'}-${book.code}`);
    const byId = new Map(rows.map((row) => [engine.entityIdOf(row), row]));
    const step = Math.max(1, Math.floor(rows.length / MOST_ASKED_PER_BOOK));
    for (const row of rows.filter((_, index) => index % step === 0)) {
      for (const direction of ['en_to_zh', 'zh_to_en']) {
        const name = `${row.lemma ?? row.display} ${direction}`;
        const { distractorIds } = generateQuestion(row, rows, direction, {
          confusionRelations: new Map(),
          random: seededRandom(name),
        });
        const wrongSenses = distractorIds.flatMap((id) => sensesOf(byId.get(id)));
        assert.equal(distractorIds.length, 3, name);
        assert.deepEqual(
          wrongSenses.filter((sense) => sensesOf(row).includes(sense)),
          [],
          name,
        );
      }
    }
  });
}
