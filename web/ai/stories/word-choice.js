// Where the story page gets words and their meanings from: the learner's own study records.
import { find } from '../../lib/dom.js';
import { keyOf, wordKeyOf } from '../../lib/items.js';
import { plainMeaning } from '../../lib/meanings.js';
import { unique } from '../../lib/values.js';
import { fillWords } from './words.js';

/** @type {Record<string, string>} */
const NOTHING_TODAY = { 'today-new': '今天还没有新学词汇', 'today-review': '今天还没有完成复习的词汇' };

/** @type {ContentType[]} */
const CONTENT_TYPES = ['word', 'phrase', 'unmatched'];

/**
 * @param {App} app
 * @param {string} source "history", or one of today's scopes
 */
export function chooseWords(app, source) {
  if (source === 'history') {
    return app.historyPicker.showStudy({ onSelect: (history) => fill(app, history.words, notesOn(history)) });
  }
  const items = app.listening.audioTrainingItemsForScope(source);
  if (items.length === 0) return app.toast(NOTHING_TODAY[source]);
  fill(app, unique(items.map(({ word }) => word)));
}

/** @param {import('../../study/lists/day-history.js').DayHistory} history */
function notesOn({ unresolvedCount, incomplete }) {
  const notes = [unresolvedCount > 0 && `${unresolvedCount} 项未能读取`, incomplete && '仅含本机记录'];
  return notes.filter((note) => note !== false);
}

/**
 * @param {App} app
 * @param {string[]} added
 * @param {string[]} [notes]
 */
function fill(app, added, notes = []) {
  /** @type {HTMLTextAreaElement} */
  const field = find(app.root, '#aiStoryWords');
  const { words, message } = fillWords(field.value, added);
  field.value = words.join(', ');
  app.toast([message, ...notes].join('；'));
}

/**
 * The meaning that the learner has studied, for each word that has one.
 * @param {App} app
 * @param {string[]} words
 */
export function meaningHints(app, words) {
  const items = [...app.book.words(), ...CONTENT_TYPES.flatMap((type) => app.studyItems.loadedItems(type))];
  const marks = Object.values(app.state.marks).flatMap((group) => Object.values(group));
  const known = [
    ...items.map((item) => [wordKeyOf(item), plainMeaning(item)]),
    ...marks.map((mark) => [keyOf(mark.displayText), mark.meaningZh]),
  ];
  const meanings = new Map();
  for (const [key, meaning] of known) {
    if (meaning && !meanings.has(key)) meanings.set(key, meaning);
  }
  return words
    .map((word) => ({ word, meaning_zh: meanings.get(keyOf(word)) }))
    .filter((hint) => hint.meaning_zh);
}
