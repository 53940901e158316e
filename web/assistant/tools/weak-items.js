import { failure } from '../failure.js';

/** @import { Row, ToolCall } from './types.js' */

const WEAK_SCORE = 3;

/**
 * Someone's weak words, phrases and own entries, each with `display_text` and `meaning_zh`.
 * @param {ToolCall} call
 * @param {string} [owner]
 * @returns {Promise<Row[]>}
 */
export async function weakItems(call, owner = call.owner) {
  const { cloud, options } = call;
  // The server's list exists only for students.
  if (owner !== call.owner || call.profile?.role === 'student')
    return cloud.getStudentWeakItems(owner, options);

  const progress = await Promise.all([
    cloud.getOwnProgress(null, options),
    cloud.getOwnPhraseProgress(null, options),
    cloud.getOwnUnmatchedProgress(null, options),
  ]);
  const [words, phrases, entries] = progress.map((rows) =>
    rows.filter((row) => row.weakness_score >= WEAK_SCORE && !row.merged_at),
  );
  if ([words, phrases, entries].flat().some((row) => row.user_id !== owner)) {
    throw failure('STUDENT_WEAK_SCOPE_MISMATCH', '薄弱词数据作用域不一致');
  }

  const [official, own] = await Promise.all([
    cloud.getLearningItemsByIds(column(words, 'word_id'), column(phrases, 'phrase_id'), options),
    cloud.getUnmatchedLearningItemsByIds(column(entries, 'user_entry_id'), options),
  ]);
  /** @type {(rows: Row[], type: string, idColumn: string, items: Row[]) => Row[]} */
  const described = (rows, type, idColumn, items) => {
    const itemsById = new Map(items.map((item) => [item[idColumn] ?? item.id, item]));
    return rows.map((row) => {
      const item = itemsById.get(row[idColumn]) ?? {};
      const text = item.display_text || item.lemma || item.display || item.input_text || row.word_key || '';
      const texts = { display_text: text, meaning_zh: item.meaning_zh || item.raw_meaning || '' };
      return { ...row, content_type: type, owner_id: owner, student_id: owner, ...texts };
    });
  };
  return [
    ...described(words, 'word', 'word_id', official.words),
    ...described(phrases, 'phrase', 'phrase_id', official.phrases),
    ...described(entries, 'unmatched', 'user_entry_id', own),
  ];
}

/** @type {(rows: Row[], name: string) => string[]} */
const column = (rows, name) => rows.map((row) => row[name]);
