import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readTsv, readText } from '../../content/build/readers.js';
import { aliasRows, readWrittenAliases } from '../../content/build/steps/search-aliases.js';
import { scratchFolder } from './support/scratch.js';

/**
 * A book word as the rules see it: the shown meaning is the first three senses of its first lines.
 * @param {string} key
 * @param {number} rank
 * @param {Record<string, string[]>} senses
 * @param {number} [shownLines]
 */
function word(key, rank, senses, shownLines = 3) {
  const groups = Object.entries(senses).map(([label, glosses]) => ({ label, glosses }));
  const meaning = groups
    .slice(0, shownLines)
    .map(({ label, glosses }) => `${label}. ${glosses.slice(0, 3).join('；')}`)
    .join('\n');
  return /** @type {import('../../content/build/lexicon/model.js').Word} */ ({
    key,
    rank,
    meaning,
    senses: groups,
  });
}

const WORDS = [
  word('in', 6, { prep: ['在…里', '在…期间'] }),
  word('say', 20, { v: ['说', '讲'] }),
  word('dog', 700, { n: ['狗'] }),
  word('money', 800, { n: ['钱'] }),
  word('farm', 1100, { n: ['农场', '农田'], v: ['耕种', '种田', '饲养'] }, 1),
  word('explain', 1200, { v: ['解释', '说明'] }),
  word('happy', 300, { adj: ['快乐的', '幸福的'] }),
  word('cheerful', 4000, { adj: ['愉快的', '开朗的', '兴高采烈的', '开心的'] }),
  word('irritate', 7500, { v: ['激怒', '使发怒', '引起不快', '使兴奋'] }),
  ...['brisk', 'crisp', 'vivid', 'racy'].map((key, at) => word(key, 5000 + at, { adj: ['活跃的'] })),
];
const SOURCE = {
  in: 'prep. 在...之内, 从事于, 按照\nadv. 进入',
  say: 'v. 说, 说明',
  dog: 'n. 狗, 坏蛋\nvt. 跟踪, 尾随',
  money: 'n. 金钱, 货币',
  brisk: 'adj. 活泼的',
  crisp: 'adj. 活泼的',
  vivid: 'adj. 活泼的',
  racy: 'adj. 活泼的',
};
const TARGETS = new Map(WORDS.map((each) => [each.key, ['word', each.key]]));
const derive = (written = []) =>
  aliasRows({ words: WORDS, targets: TARGETS, translationOf: (key) => SOURCE[key] ?? '', written });

test('an alias is kept only where it names a main sense of its word', () => {
  const rows = derive();
  const targetsOf = (alias) => rows.filter((row) => row[0] === alias).map((row) => `${row[2]} ${row[3]}`);
  const cases = [
    ['从事于', [], 'a gloss of a preposition is a fragment'],
    ['说明', [], 'explain shows it, so say would come up beside it for nothing'],
    ['跟踪', [], 'dog is no verb in the book'],
    ['坏蛋', [], 'a second source gloss that shares nothing with the shown meaning'],
    ['使兴奋', [], 'a late sense with no character of the shown ones'],
    ['金钱', ['money 0.93'], 'a first source gloss that rewords the shown one'],
    ['货币', [], 'a second source gloss that is another word'],
    ['耕种', ['farm 0.94'], 'the main sense of a part of speech that is not shown'],
    ['种田', ['farm 0.93'], 'its second sense'],
    ['饲养', [], 'its third sense'],
    ['开心的', ['cheerful 0.94'], 'a written sense just past the shown ones'],
    ['活泼的', ['brisk 0.93', 'crisp 0.92', 'vivid 0.91'], 'a term shared by many words keeps the commonest'],
  ];
  for (const [alias, expected, why] of cases)
    assert.deepEqual(targetsOf(alias), expected, `${alias}: ${why}`);
});

test('written aliases come first, and a review drops or ranks a derived one', (t) => {
  const { write } = scratchFolder(t);
  const written = readWrittenAliases(
    write('colloquial.tsv', '# everyday\n开心的\thappy\n'),
    write('reviewed.tsv', '活泼的\tcrisp\tdrop\n活泼的\tracy\t0.96\n'),
  );
  const rows = derive(written).filter((row) => row[0] === '开心的' || row[0] === '活泼的');
  assert.deepEqual(
    rows.map((row) => `${row[0]} ${row[2]} ${row[3]} ${row[4]}`),
    [
      '开心的 happy 0.98 colloquial',
      '开心的 cheerful 0.94 synonym',
      '活泼的 racy 0.96 synonym',
      '活泼的 brisk 0.93 synonym',
      '活泼的 vivid 0.92 synonym',
    ],
  );
});

test('a faulty written alias is refused with its line', (t) => {
  const { write } = scratchFolder(t);
  const cases = [
    ['', '活泼的\tgoat\t0.95', /reviewed\.tsv:1: no book holds "goat"/],
    ['', '活泼的\tbrisk\t0.99', /reviewed\.tsv:1: "0.99" is neither "drop" nor a weight/],
    ['', '活泼的\tbrisk\tkeep', /reviewed\.tsv:1: "keep" is neither/],
    ['', '#\n开心\thappy\tdrop', /reviewed\.tsv:2: no rule makes "开心" an alias of "happy"/],
    ['', '活泼的\tbrisk\t0.95\n活泼的\tBrisk\tdrop', /reviewed\.tsv:2: .* is written already/],
    ['happy\thappy', '', /colloquial\.tsv:1: the alias is not Chinese/],
    [
      '开心的\thappy',
      '开心的\tcheerful\t0.98',
      /reviewed\.tsv:1: "开心的" gives happy the weight 0.98 already/,
    ],
  ];
  for (const [colloquial, reviewed, error] of cases) {
    const read = () =>
      derive(readWrittenAliases(write('colloquial.tsv', colloquial), write('reviewed.tsv', reviewed)));
    assert.throws(read, error);
  }
});

test('what learners type finds the word they mean first', () => {
  const { entries } = JSON.parse(readText('build/content/pwa/dictionary_search_alias_index.json'));
  const library = JSON.parse(readText('build/content/pwa/guest-library/index.json'));
  const meanings = new Map(
    library.books.flatMap(({ code }) =>
      JSON.parse(readText(`build/content/pwa/guest-library/word-${code}.json`)).rows.map((row) => [
        row.word_key,
        row.raw_meaning,
      ]),
    ),
  );
  for (const { query, first, never } of readTsv(
    'tests/content/fixtures/search-queries.tsv',
    ['query', 'first', 'never'],
    {
      optional: ['never'],
    },
  )) {
    const targets = entries
      .filter((entry) => entry[0] === query)
      .sort((a, b) => b[3] - a[3])
      .map((entry) => entry[2]);
    assert.ok(meanings.has(first), `${first} is in a book`);
    if (!meanings.get(first).includes(query))
      assert.equal(targets[0], first, `the best alias target of ${query}`);
    const strays = never.split('|').filter((key) => targets.includes(key));
    assert.deepEqual(strays, [], `${query} brings up unrelated words`);
  }
});
