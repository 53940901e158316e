// How a word-book generation reads what the model wrote for one batch.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkAnswer, repairedAnswer } from '../../../web/assistant/tools/authoring/batch-answers.js';

const UNPARSABLE = [{ path: '$', message: '返回内容不是有效JSON' }];

test('an answer in text is read as its JSON, with or without a code fence', () => {
  const answer = { title: '动词', entries: [], exhausted: true };
  const texts = [
    JSON.stringify(answer),
    `\`\`\`json\n${JSON.stringify(answer)}\n\`\`\``,
    `\`\`\`\n${JSON.stringify(answer)}\n\`\`\`  `,
  ];
  for (const text of texts) assert.deepEqual(checkAnswer(text, '动词', 10).answer, answer, text);
});

test('an answer that holds no object is unparsable, and its repair is read on its own', () => {
  for (const given of ['Here are your words: apple, pear', '[1, 2]', null, '```json\n{"title":'])
    assert.deepEqual(checkAnswer(given, '动词', 10).errors, UNPARSABLE, String(given));

  const first = checkAnswer('not JSON', '动词', 10);
  const repair = JSON.stringify({ title: '动词', entries: [], exhausted: true });
  assert.deepEqual(checkAnswer(repairedAnswer(first, repair), '动词', 10).answer.exhausted, true);
});
