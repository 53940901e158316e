import assert from 'node:assert/strict';
import { test } from 'node:test';

import { errorWith } from '../../../web/lib/errors.js';
import { markupText } from '../../../web/lib/html.js';
import { create } from '../../../web/study/distinction/controller.js';
import * as distinction from '../../../web/study/distinction/index.js';

const affect = { word: 'affect', meaning: 'v. 影响' };
const effect = { word: 'effect', meaning: 'n. 效果；结果' };
const group = {
  summary: 'affect=动词，影响；effect=名词，效果',
  words: [
    { word: 'affect', pos: 'v.', meaning: '影响', tip: 'affect sb' },
    { word: 'effect', pos: 'n.', meaning: '效果', tip: 'have an effect on' },
  ],
};
const confusion = (ownMeaning) => (word) =>
  word === 'effect'
    ? { confusions: [{ word: 'affect', ownMeaning, meaning: '影响', distinction: '词性不同' }] }
    : null;
const contextWith = (sources) => ({
  ...{ target: affect, selected: effect, options: [affect, effect], direction: 'en_to_zh', prompt: 'affect' },
  ...{ groups: [], bookDistinctions: [], relationsOf: () => null, ...sources },
});

test('the best explanation that is about the senses asked is shown', () => {
  const block = {
    related_words: ['affect', 'effect', 'effort'],
    paragraphs: ['affect 影响', 'effort 努力', 'effect 效果'],
  };
  const cases = [
    [{}, 'dictionary', ''],
    [{ groups: [group] }, 'group', 'affect：动词，影响；effect：名词，效果'],
    [{ groups: [group], relationsOf: confusion('效果') }, 'confusion', '词性不同'],
    [{ relationsOf: confusion('财物') }, 'dictionary', ''],
    [{ bookDistinctions: [block], relationsOf: confusion('效果') }, 'book', 'affect 影响\neffect 效果'],
  ];
  for (const [sources, ...expected] of cases) {
    const { source, difference, words } = distinction.buildPreset(contextWith(sources));
    assert.deepEqual([source, difference], expected);
    assert.deepEqual(
      words.map(({ word }) => word),
      ['affect', 'effect'],
    );
  }

  const filled = distinction.buildPreset(contextWith({ groups: [group], relationsOf: confusion('效果') }));
  assert.equal(
    distinction.noteBlock(filled),
    '【affect / effect 辨析】\naffect：v. 影响；affect sb\neffect：n. 效果；have an effect on\n词性不同',
  );
  assert.equal(distinction.buildPreset(contextWith({ selected: affect })), null);
});

test("the AI's answer is shown only when it is whole, and an ambiguous option is dropped", async () => {
  const words = [affect, effect].map((word) => ({ ...word, collocation: 'tip' }));
  const examples = words.map(({ word }) => ({ word, en: `An ${word}.`, zh: '句' }));
  const whole = { schemaVersion: 1, status: 'ok', words, examples, difference: '区别', usage: '先动后名' };
  const quota = (used) => ({ limit: 5, used, resets_at: 'midnight' });
  const answering = (changes) => async () => ({ quota: quota(5), distinction: { ...whole, ...changes } });
  const cases = [
    [answering({}), /先动后名[^]*今日剩余 0 \/ 5 次 · 北京时间/],
    [answering({ examples: [...examples, examples[0]] }), /辨析内容读取失败[^]*今日剩余 0/],
    [answering({ words: [words[1], words[0]] }), /辨析内容读取失败/],
    [() => Promise.reject(errorWith('', { code: 'AMBIGUOUS_QUESTION' })), /均可成立/, true],
  ];
  for (const [generateWordDistinction, shown, expectsExclusion = false] of cases) {
    let excluded = false;
    const controller = create({
      distinction,
      cloud: { generateWordDistinction, getWordDistinctionQuota: async () => ({ quota: quota(1) }) },
      getSubject: () => ({ context: contextWith({}), excludeSelected: () => (excluded = true) }),
      getNotes() {},
      repaint() {},
    });
    await controller.act('ask');
    assert.match(markupText(controller.markup()), shown);
    assert.equal(excluded, expectsExclusion);
  }
});
