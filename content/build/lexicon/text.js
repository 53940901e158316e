/**
 * The form "nfkc-lower-space-v1", which the host gives a query before it searches the pack.
 * @param {string} text
 */
export function normalize(text) {
  return text
    .replace(/´/g, "'")
    .normalize('NFKC')
    .toLowerCase()
    .replace(/[`‘’]/g, "'")
    .replace(/[\u2010-\u2015]/g, '-')
    .replace(/\s+/g, ' ')
    .trim();
}

/** @param {string} text */
export function hasChinese(text) {
  return /\p{Script=Han}/u.test(text);
}

/**
 * The words of an English text, in lower case.
 * @param {string} text
 * @returns {string[]}
 */
export function wordsOf(text) {
  return normalize(text).match(/[\p{Script=Latin}\d]+(?:'[a-z]+)?/gu) ?? [];
}

/**
 * Every text made by deleting up to `depth` characters, the text itself included.
 * @param {string} text
 * @param {number} depth
 */
export function deletionKeys(text, depth) {
  const keys = new Set([text]);
  for (let level = 0; level < depth; level++) {
    for (const key of [...keys]) {
      for (let at = 0; at < key.length; at++) keys.add(key.slice(0, at) + key.slice(at + 1));
    }
  }
  keys.delete('');
  return keys;
}

/**
 * Insertions, deletions, substitutions and swaps of neighbours that turn one text into the other.
 * @param {string} a
 * @param {string} b
 */
export function editDistance(a, b) {
  const rows = [Array.from({ length: b.length + 1 }, (_, column) => column)];
  for (let i = 1; i <= a.length; i++) {
    const row = [i];
    for (let j = 1; j <= b.length; j++) {
      const substitution = rows[i - 1][j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1);
      const isSwap = i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1];
      const swap = isSwap ? rows[i - 2][j - 2] + 1 : Infinity;
      row.push(Math.min(rows[i - 1][j] + 1, row[j - 1] + 1, substitution, swap));
    }
    rows.push(row);
  }
  return rows[a.length][b.length];
}

/**
 * @param {string} a
 * @param {string} b
 */
export function commonPrefixLength(a, b) {
  let length = 0;
  while (length < a.length && a[length] === b[length]) length++;
  return length;
}
