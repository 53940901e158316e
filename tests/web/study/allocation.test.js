import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as engine from '../../../web/study/engine/index.js';
import { allocateNewItems } from '../../../web/study/plan/allocation.js';

const DAY = '2026-10-06';
const TODAY = new Date(`${DAY}T10:00`).getTime();
const YESTERDAY = TODAY - 86_400_000;
const PASSED = { day0Pass1Completed: true, day0Pass2Completed: true, day0Pass3Completed: true };
const BOOK = [...'abcdef'];
const identity = (id) => `word:${id}`;
const ids = (identities) => identities.map((name) => name.slice('word:'.length)).join('');

function allocate({ records = {}, stored = '', mastered = '', ...rest }) {
  const startedToday = Object.keys(records).filter((id) => records[id].firstStudied === TODAY);
  const { allocation, items } = allocateNewItems({
    engine,
    day: DAY,
    target: 3,
    started: startedToday.length,
    candidates: BOOK.filter((id) => !engine.day0Passed(records[id])).map((wordId) => ({ wordId })),
    isInBook: (name) => BOOK.includes(ids([name])),
    recordOf: (name) => records[ids([name])] ?? null,
    isMastered: (name) => mastered.includes(ids([name])),
    mayHoldSlot: () => true,
    stored: [...stored].map(identity),
    storedScope: 'this book',
    scope: 'this book',
    startedToday: startedToday.map(identity),
    reviewedToday: [],
    ...rest,
  });
  return `${ids(allocation)}/${items.map(({ wordId }) => wordId).join('')}`;
}

const begun = (firstStudied) => ({ firstStudied });
const finished = (firstStudied, lastAttemptAt) => ({ firstStudied, lastAttemptAt, ...PASSED });

// The expectation is "slots/items still to learn".
const CASES = [
  ['a fresh day takes the book from its start', {}, 'abc/abc'],
  ['the stored choice stays', { stored: 'fed' }, 'fed/fed'],
  [
    'unfinished items come before unseen ones',
    { records: { e: begun(YESTERDAY), f: begun(TODAY) } },
    'fea/fea',
  ],
  [
    'a carry-over finished today keeps its slot',
    { stored: 'eab', records: { e: finished(YESTERDAY, TODAY) } },
    'eab/ab',
  ],
  [
    'one finished earlier is replaced',
    { stored: 'eab', records: { e: finished(YESTERDAY, YESTERDAY) } },
    'abc/abc',
  ],
  ['a mastered item is replaced', { stored: 'abc', mastered: 'b' }, 'acd/acd'],
  ['items started on another device leave no unseen slots', { started: 3 }, '/'],
  ['missing content keeps its slot', { stored: 'xab', records: { x: begun(YESTERDAY) } }, 'xab/ab'],
  [
    'another book gives up its unfinished slots, but what was started today still counts',
    { stored: 'xyz', storedScope: 'other book', records: { x: begun(TODAY), y: begun(YESTERDAY) } },
    'ab/ab',
  ],
];

for (const [name, situation, expected] of CASES)
  test(name, () => assert.equal(allocate(situation), expected));
