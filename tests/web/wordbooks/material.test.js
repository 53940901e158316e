import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { createMatcher } from '../../../web/wordbooks/material/matcher.js';

const index = JSON.parse(
  readFileSync(new URL('../../../build/content/pwa/material_match_index.json', import.meta.url), 'utf8'),
);
const matcher = createMatcher(index);

/** "word×frequency", in brackets when it is not selected. */
function offered(text, options) {
  return matcher.analyze(text, options).candidates.map(({ inputText, frequency, selected }) => {
    const entry = frequency > 1 ? `${inputText}×${frequency}` : inputText;
    return selected ? entry : `(${entry})`;
  });
}

test('a text gives its base forms, most useful first', () => {
  const cases = [
    ['The students were studying hard.', ['student', 'study', 'hard', '(the)', '(be)']],
    ['environ-\r\nment, Envi\u00ADronments; life–style', ['environment×2', 'lifestyle']],
    ['Pears, apples. Look\nafter apples!', ['look after', 'apple×2', 'pear']],
    ['look, after', ['look', '(after)']],
    ['Zorblat zorblat x café', ['Zorblat×2', '(x)', 'cafe']],
  ];
  for (const [text, words] of cases) assert.deepEqual(offered(text), words, text);
});

test('a form of several words counts for each, and the longest phrase wins', () => {
  const word = (key) => [key, key, '义', '', '', 0];
  const { analyze } = createMatcher({
    schema_version: 1,
    w: ['leaf', 'leave'].map(word),
    p: [
      ['as well', 'as well', 'p1', '也'],
      ['as well as', 'as well as', 'p2', '以及'],
    ],
    a: ['leave', 'gone', 'leaf'].map((key) => ['leaves', 'inflection', 'word', key, 0.8]),
  });
  assert.deepEqual(
    analyze('leaves as well as leaves').candidates.map(({ identity, frequency, ambiguous }) => [
      identity,
      frequency,
      ambiguous,
    ]),
    [
      ['phrase:p2', 1, false],
      ['word:leaf', 2, true],
      ['word:leave', 2, true],
    ],
  );
});

test('what cannot be analysed is refused in words for the learner', () => {
  const cases = [
    [' \n', '没有可分析的英文内容'],
    ['只有中文 123', '没有识别到英文单词'],
    ['a'.repeat(500_001), '材料文字过长，最多支持 500,000 个字符'],
    ['a '.repeat(50_001), '材料单词过多，最多支持 50,000 个'],
    ['one two three', '候选词过多（3），请缩短材料后重试'],
  ];
  for (const [text, message] of cases) assert.throws(() => offered(text, { maxCandidates: 2 }), { message });
  assert.throws(() => createMatcher({ ...index, schema_version: 3 }), {
    message: '材料匹配索引格式不受支持',
  });
});
