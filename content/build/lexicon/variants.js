import { unique } from '../collections.js';

/** Each rule turns a British or a hyphenated spelling into the American or the solid one. @type {[RegExp, string][]} */
const SPELLING_RULES = [
  [/(?<=\w{2})our/, 'or'],
  [/(?<=[tbg])re$/, 'er'],
  [/(?<=\w{3})is(?=e|ation|ing)/, 'iz'],
  [/yse$/, 'yze'],
  [/ence$/, 'ense'],
  [/ogue$/, 'og'],
  [/mme$/, 'm'],
  [/(?<=\w{3})ll(?=er|or|ed|ing|ous|en)/, 'l'],
  [/(?<=\w{2})l(?=ment|ful|$)/, 'll'],
  [/dgement$/, 'dgment'],
  [/ae|oe(?=\w{2})/, 'e'],
  [/mould/, 'mold'],
  [/^scep/, 'skep'],
  [/^grey/, 'gray'],
  [/^tyre/, 'tire'],
  [/^plough/, 'plow'],
  [/^cosy/, 'cozy'],
  [/^aero(?=plane)/, 'air'],
  [/[- ]/g, ''],
  [/-/g, ' '],
];

/** @param {string} key */
function respellings(key) {
  return SPELLING_RULES.map(([pattern, replacement]) => key.replace(pattern, replacement));
}

/**
 * Whether two spellings differ only as "colour" and "color" do. "Four" and "for" would pass a looser rule, so
 * callers also require that the two mean the same.
 * @param {string} a
 * @param {string} b
 */
function isRespelling(a, b) {
  return a !== b && (respellings(a).includes(b) || respellings(b).includes(a));
}

/**
 * The other spellings of each word.
 * @param {Map<string, { key: string }>} words
 * @param {Map<string, import('./wordnet.js').WordNetEntry>} wordNet
 * @returns {Map<string, string[]>}
 */
export function findVariants(words, wordNet) {
  /** @type {Map<string, string[]>} */
  const variants = new Map();
  /** @type {(key: string, variant: string) => void} */
  const add = (key, variant) => void variants.set(key, unique([...(variants.get(key) ?? []), variant]));
  for (const key of words.keys()) {
    const synonyms = wordNet.get(key)?.synonyms.flatMap((sense) => sense.words) ?? [];
    const joined = [key.replace(/[- ]/g, ''), key.replaceAll('-', ' ')].filter((other) => words.has(other));
    for (const other of [...synonyms, ...joined].filter((candidate) => isRespelling(key, candidate))) {
      add(key, other);
      add(other, key);
    }
  }
  return variants;
}
