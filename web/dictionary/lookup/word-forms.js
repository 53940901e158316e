import { unique } from '../../lib/values.js';

/** @type {Record<string, string>} */
const IRREGULAR_FORMS = {
  be: 'am are is was were been being',
  go: 'went gone going',
  do: 'did done doing',
  have: 'had has having',
  good: 'better best',
  bad: 'worse worst',
  child: 'children',
  man: 'men',
  woman: 'women',
  person: 'people',
  mouse: 'mice',
  goose: 'geese',
  foot: 'feet',
  tooth: 'teeth',
  buy: 'bought',
  bring: 'brought',
  think: 'thought',
  teach: 'taught',
  catch: 'caught',
  feel: 'felt',
  keep: 'kept',
  leave: 'left',
  make: 'made',
  pay: 'paid',
  say: 'said',
  see: 'saw',
  take: 'took',
  write: 'written wrote',
  know: 'known',
  find: 'found',
  give: 'gave given',
  run: 'ran',
  hear: 'heard',
  hold: 'held',
  tell: 'told',
  understand: 'understood',
};
const LEMMAS = new Map(
  Object.entries(IRREGULAR_FORMS).flatMap(([lemma, forms]) => forms.split(' ').map((form) => [form, lemma])),
);

/** @param {string} stem */
const verbBases = (stem) => [stem, stem.replace(/(.)\1$/, '$1'), `${stem}e`];

/** @type {[ending: RegExp, longerThan: number, bases: (stem: string) => string[]][]} */
const ENDINGS = [
  [/ie[sd]$/, 4, (stem) => [`${stem}y`]],
  [/ing$/, 5, verbBases],
  [/ed$/, 4, verbBases],
  [/es$/, 3, (stem) => [stem]],
  [/s$/, 3, (stem) => [stem]],
];

/** @param {unknown} word */
export function tokenOf(word) {
  return String(word ?? '')
    .trim()
    .toLocaleLowerCase('en')
    .replaceAll('’', "'");
}

/**
 * The word itself, then whatever it may be a form of. Most of the guesses are no words.
 * @param {string} word
 */
export function exampleLookupVariants(word) {
  const token = tokenOf(word);
  const endings = /^[a-z]+$/.test(token) ? ENDINGS : [];
  const guesses = endings.flatMap(([ending, longerThan, bases]) =>
    token.length > longerThan && ending.test(token) ? bases(token.replace(ending, '')) : [],
  );
  return unique([token, LEMMAS.get(token) ?? token, ...guesses]);
}
