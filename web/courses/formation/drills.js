// The drills of the word-formation course, which are made from the lessons' examples.
import { unique } from '../../lib/values.js';

/** @typedef {Pick<FormationLesson, 'id' | 'title' | 'type' | 'affixes' | 'examples'>} Lesson */

const OPTION_COUNT = 4;
const VOWEL_FIRST = /^[aeiou]/;
const CONSONANT_AND_Y = /^[^aeiou]y$/;
const SUFFIXES_KEEPING_E = ['age', 'en', 'ous'];

/** Real words that joining a base with another lesson's affix happens to give; some would be right too. */
const KNOWN_COLLISIONS = `informal parental critical usable medicinal biologist capable audit cape advertiser
  careful developer harmful manager painful governance performer realise thoughtful allot allure ally arable
  workable image outage practicable transact proactive overact enactment payable washable ageism forage
  basal lovable proportional valued`.split(/\s+/);

/**
 * @param {Lesson} lesson
 * @returns {DrillQuestion[]}
 */
export function spellingDrill({ id, title, examples }) {
  return examples.map(({ from, to, meaning, explanation }, index) => ({
    id: `example-${index + 1}`,
    type: 'spelling_input',
    question: `${from || title} → ${meaning || '正确的派生词'}`,
    options: [],
    answer: to,
    from,
    meaning,
    explanation,
    source: id,
  }));
}

/**
 * One question for each example. Its wrong options join the same base with the other lessons' affixes.
 * @param {Lesson[]} lessons
 * @param {string} scope
 * @param {(word: string) => boolean} [isWord] what the dictionary knows besides the drill's own answers
 * @returns {DrillQuestion[]}
 */
export function mixedDrill(lessons, scope, isWord = () => false) {
  const entries = lessons.flatMap((lesson) => lesson.examples.map((example) => ({ lesson, example })));
  const taught = new Set([...KNOWN_COLLISIONS, ...entries.map(({ example }) => example.to.toLowerCase())]);
  const known = { has: (/** @type {string} */ word) => taught.has(word) || isWord(word) };
  const tokens = unique(lessons.flatMap(({ affixes }) => affixes)).sort();

  return entries.map(({ lesson, example }, index) => {
    const { from, to, meaning, explanation } = example;
    const options = optionsFor(lesson, example, { index, scope }, tokens, known);
    const turn = index % OPTION_COUNT;
    return {
      id: `${scope}-${index + 1}`,
      type: 'mixed_choice',
      question: `${from || lesson.title} → ${meaning ? `“${meaning}”` : '请选择正确的构词结果'}`,
      options: [...options.slice(turn), ...options.slice(0, turn)],
      answer: to.toLowerCase(),
      from,
      meaning,
      explanation,
      source: `${scope}:${lesson.id}`,
      distractorsVerified: true,
      distractorsFabricated: true,
    };
  });
}

/**
 * The answer, then three different wrong forms.
 * @param {Lesson} lesson
 * @param {FormationExample} example
 * @param {{ index: number, scope: string }} place the example's among the drill's, and the drill's
 * @param {string[]} tokens
 * @param {{ has: (word: string) => boolean }} known
 */
function optionsFor(lesson, example, { index, scope }, tokens, known) {
  const [base, answer] = [example.from.toLowerCase(), example.to.toLowerCase()];
  const source = lesson.affixes.find((token) => answer.includes(token)) ?? '';
  const options = [answer];

  for (const token of tokens) {
    if (options.length === OPTION_COUNT) break;
    if (token === source) continue;
    const joined = join(lesson.type, base, token, answer);
    const form = known.has(joined)
      ? misspell(joined, token, index + options.length, (word) => known.has(word))
      : joined;
    if (!options.includes(form)) options.push(form);
  }

  // A small group has too few affixes; slips of the base fill the rest, each seeded by its place.
  const isTaken = (/** @type {string} */ word) => known.has(word) || options.includes(word);
  while (options.length < OPTION_COUNT)
    options.push(misspell(base || 'word', scope, options.length + 1, isTaken));
  return options;
}

/**
 * @param {string} type
 * @param {string} base
 * @param {string} token
 * @param {string} answer
 */
function join(type, base, token, answer) {
  if (!base) return `word${token}`;
  if (type === 'prefix') return token + base;
  if (type === 'root') return answer.includes(base) ? answer.replace(base, token) : token + answer;

  if (!VOWEL_FIRST.test(token)) return base + token;
  if (CONSONANT_AND_Y.test(base)) return `${base[0]}i${token}`;
  const dropsE = base.endsWith('e') && !SUFFIXES_KEEPING_E.includes(token);
  return (dropsE ? base.slice(0, -1) : base) + token;
}

/**
 * A small slip of spelling where the token meets the rest of the word.
 * @param {string} word
 * @param {string} token
 * @param {number} seed says which slip is tried first
 * @param {(word: string) => boolean} isTaken
 */
function misspell(word, token, seed, isTaken) {
  const found = token ? word.lastIndexOf(token) : -1;
  const seam = found >= 0 ? found : Math.floor(word.length / 2);
  const [left, right] = [word.slice(0, seam), word.slice(seam)];
  const slips = [
    left + left.slice(-1) + right,
    left + right.slice(0, 1) + right,
    word + right.slice(-1),
    `${left}e${right}`,
    `${left}i${right}`,
    `${word}e`,
  ];
  const inTurn = slips.map((_, step) => slips[(seed + step) % slips.length]);
  let slip = inTurn.find((form) => form !== word && !isTaken(form)) ?? `${word}e`;
  while (isTaken(slip)) slip += 'e';
  return slip;
}
