import assert from 'node:assert/strict';
import { test } from 'node:test';

import { displayTitle, readingContent } from '../../../web/articles/books/chapter-titles.js';
import { alignSentences } from '../../../web/articles/reader/alignment.js';
import { createReadAloud, readingSpeechChunks } from '../../../web/articles/reader/read-aloud.js';
import { readingText } from '../../../web/articles/reader/reading-text.js';
import { storyOf } from '../../services/ai-provider.js';

const pair = (en, zh) => ({ en, zh });

test('each sentence takes the best translation there is', () => {
  const cases = [
    [
      ['Oh! No.\nGo.', '', [{ english: 'Oh! No.', chinese: '哎呀' }, pair('Go.', '走')]],
      ['provided 哎呀', 'provided 走'],
    ],
    [
      ['Hi. Go. Hi.', '', [pair('Hi.', '甲'), pair('Hi.', '乙')]],
      ['provided 甲', 'missing ', 'provided 乙'],
    ],
    [['Go.', '', [], [pair('Go.', '走吧。快点。')]], ['provided-paragraph 走吧。快点。']],
    [
      ['Mr. Li came. He sat.', '李先生来了。他坐下。'],
      ['structure 李先生来了。', 'structure 他坐下。'],
    ],
    [
      ['One. Two. Three.', '一。二和三。'],
      ['paragraph ', 'paragraph ', 'paragraph '],
    ],
    [
      ['One.\nTwo.', '一。\n二。\n三。', [], [], { lineBreaks: true }],
      ['missing ', 'missing '],
    ],
    [
      ['他来了。他走了。', 'He came. He left.'],
      ['structure He came.', 'structure He left.'],
    ],
  ];
  for (const [input, expected] of cases) {
    const rows = alignSentences(...input);
    assert.deepEqual(
      rows.map(({ alignment, translation }) => `${alignment} ${translation}`),
      expected,
      input[0],
    );
  }
});

test('stories and converted books are read without their scaffolding', () => {
  assert.deepEqual(readingText({ sourceType: 'ai', content: storyOf(['tea']) }), {
    content: 'Mia wrote down tea.',
    translation: '米娅记下了这些词。',
  });
  const content = 'block-t HE end.\n\n* * *\n\ni_012.JPG (80K)\n\nIHAD a map.\nblock-Then I left.';
  assert.equal(
    readingText({ sourceType: 'curated', content }).content,
    'THE end.\n\nI HAD a map.\nThen I left.',
  );
});

test('a chapter is shown without its number and its repeated heading', () => {
  const titles = {
    'CHAPTER IV. Rain': 'Rain',
    '12 - Sun': 'Sun',
    'Chapter 3': '正文 1',
    'X-rays': 'X-rays',
    'I Am Born': 'I Am Born',
  };
  for (const [title, shown] of Object.entries(titles)) assert.equal(displayTitle({ title }, 0), shown);
  assert.equal(readingContent({ bodyHeading: 'Rain', content: 'Rain\nIt fell.' }), 'It fell.');
  assert.equal(readingContent({ bodyHeading: 'Rain', content: 'Rainy days.' }), 'Rainy days.');
});

test('a long sentence is spoken in short pieces, cut at blanks', () => {
  const sentence = `${'word '.repeat(60)}${'x'.repeat(300)}`;
  assert.deepEqual(
    readingSpeechChunks(sentence).map(({ length }) => length),
    [239, 240, 120],
  );
});

test('a change of rate goes on from the last spoken word, and stopping ends the reading', async () => {
  let rate = 1;
  const spoken = [];
  const steps = [
    ({ onBoundary }) => {
      onBoundary({ charIndex: 4 });
      rate = 0.7;
      voice.restartPiece();
    },
    () => {},
    () => voice.stop(),
  ];
  const adapter = {
    async speak(text, options) {
      spoken.push(`${options.rate} ${text}`);
      steps.shift()(options);
      options.signal.throwIfAborted();
    },
  };
  const voice = createReadAloud({ adapter, getRate: () => rate, onPosition() {} });
  await voice.read(alignSentences('One two\nthree. Four. Five.'), 'en-US');
  assert.deepEqual(spoken, ['1 One two three.', '0.7 two three.', '0.7 Four.']);
  assert.equal(voice.isReading(), false);
});
