import { failure } from '../failure.js';

const DEFAULT_LENGTH = 16_000;
const LONGEST_PAGE = 60_000;

/**
 * One page of texts that are read side by side. It never cuts a surrogate pair in any of them.
 * @param {string[]} texts
 * @param {ToolArguments} range `offset` and `limit`
 * @param {{ code: string, message: string }} invalid
 */
export function pageOf(texts, { offset = 0, limit = DEFAULT_LENGTH }, invalid) {
  const total = Math.max(...texts.map(({ length }) => length));
  const isValid =
    [offset, limit].every(Number.isInteger) &&
    offset >= 0 &&
    offset <= total &&
    limit >= 1 &&
    limit <= LONGEST_PAGE;
  if (!isValid) throw failure(invalid.code, invalid.message);

  /** @param {number} index */
  const cutsPair = (index) => texts.some((text) => Number(text.codePointAt(index - 1)) > 0xffff);
  let [start, end] = [offset, Math.min(total, offset + limit)];
  while (cutsPair(start)) start -= 1;
  while (cutsPair(end)) end += 1;
  return {
    parts: texts.map((text) => text.slice(start, end)),
    position: {
      offset: start,
      nextOffset: end < total ? end : null,
      totalCharacters: total,
      hasMore: end < total,
    },
  };
}
