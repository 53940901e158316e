import assert from 'node:assert/strict';
import { test } from 'node:test';

import rareMeanings from '../../../web/dictionary/senses/rare-meanings.js';
import { markupText } from '../../../web/lib/html.js';
import { examplesFor } from '../../../web/study/detail/examples.js';
import { shownMeaning } from '../../../web/study/detail/meanings.js';
import { REFERENCE_TABS } from '../../../web/study/detail/tabs.js';
import { collocationsOf, inflectionsOf } from '../../../web/study/detail/word-lists.js';

const item = { contentType: 'word', word: 'act', meaning: 'vt. 扮演，行动' };

test("the server's senses widen a book's meaning without repeating it", () => {
  const senses = [
    { part_of_speech: 'verb', meaning_zh: '行动；起作用' },
    { part_of_speech: 'noun', meaning_zh: '行动；法案' },
    { part_of_speech: '', meaning_zh: '扮演；假装' },
  ];
  const shown = (changes) => shownMeaning({ ...item, ...changes }, { senses }, rareMeanings);
  assert.equal(shown(), 'vt. 扮演；行动；假装\nv. 起作用\nn. 行动；法案');
  assert.equal(shown({ sourceMeaningOnly: true }), item.meaning);
  assert.equal(shown({ userWordbookId: 'own' }), item.meaning);
  assert.equal(shown({ completeEntry: {}, senses: senses.slice(1, 2) }), 'n. 行动；法案');
});

test("examples are of the item's exam, else of the nearest easier one, and a book's own win", () => {
  const examples = ['ielts', 'zhongkao', 'postgrad', 'cet4'].map((exam, rank) => ({
    example_rank: rank,
    sentence: { sentence_en: exam, sentence_zh: '译', source: { exam_scope: exam } },
  }));
  const written = (kind) => ({ eligible: true, entry: { examples: [{ english: kind, source_kind: kind }] } });
  const cases = [
    [{ exam: 'kaoyan' }, ['postgrad']],
    [{ exam: 'cet6' }, ['cet4', 'zhongkao']],
    [{ exam: 'cet4', materials: written('book') }, ['book']],
    [{ exam: 'cet4', materials: written('supplement') }, ['cet4']],
    [{ exam: 'gaokao', materials: written('supplement') }, ['supplement']],
    [{ exam: 'kaoyan', materials: { eligible: true, rare: true } }, ['saved']],
  ];
  for (const [facts, expected] of cases) {
    const shown = examplesFor({ ...item, exampleEn: 'saved' }, { detail: { examples }, ...facts });
    assert.deepEqual(
      shown.map(({ english }) => english),
      expected,
    );
  }
});

test("a phrase in several books is listed once, and those of the learner's exam first", () => {
  const row = (display, exam) => ({
    phrase_id: display,
    display,
    role: 'primary',
    book_exam: exam,
    book_name: exam,
  });
  const phrases = [row('act as', 'cet4'), row('act on', 'cet4'), row('act on', 'postgrad')];
  assert.deepEqual(
    collocationsOf(item, { detail: { phrases }, exam: 'kaoyan' }).map(({ text, source }) => [text, source]),
    [
      ['act on', 'postgrad · cet4'],
      ['act as', 'cet4'],
    ],
  );
});

test("word forms leave regular plurals out, and an AI entry's noted forms come first", () => {
  const inflections = [
    { form_type: 'plural', form_text: 'acts', source: 'deterministic_rule' },
    { form_type: 'past_tense', form_text: 'acted', source: 'deterministic_rule' },
  ];
  assert.deepEqual(inflectionsOf(item, { detail: { inflections } }), [{ label: '过去式', forms: ['acted'] }]);
  const completeEntry = { review_note: '请核对。过去式：learnt / learned；复数: x' };
  assert.deepEqual(inflectionsOf({ ...item, completeEntry }, { detail: { inflections } }), [
    { label: '过去式', forms: ['learnt', 'learned'] },
    { label: '复数', forms: ['x'] },
  ]);
});

test('a root word shows its family without an equation, and a derived word shows how it is built', () => {
  const family = [{ word: 'snowy', meaning: '下雪的' }];
  const rootsOf = (word, roots) =>
    REFERENCE_TABS.roots(
      { ...item, word },
      { relations: { status: 'ready', entry: roots && { roots } }, topics: { list: [], status: 'ready' } },
      false,
    );
  const snow = rootsOf('snow', {
    parts: [{ form: 'snow', meaning: '雪' }],
    meaning: '雪',
    relatedWords: family,
  });
  assert.equal(snow.availability, 'content');
  assert.match(markupText(snow.content), /暂无构词解析[^]*同根词[^]*snowy/);
  assert.doesNotMatch(markupText(snow.content), /＝/);

  const parts = [
    { form: 'snow', meaning: '雪' },
    { form: '-y', meaning: '……的' },
  ];
  const snowy = rootsOf('snowy', { parts, meaning: '下雪的', relatedWords: [] });
  assert.match(markupText(snowy.content), /snow.*（雪）.*＋.*＝.*snowy/);
  assert.equal(rootsOf('tiger', null).availability, 'empty');
});
