import { clamp } from '../../lib/values.js';

/** @import { Problem } from './types.js' */

const USUAL_ITEM_LIMIT = 1000;
const HIGHEST_ITEM_LIMIT = 5000;
const PROBLEMS_DESCRIBED = 4;

/** @param {number} [wanted] */
export function itemLimit(wanted) {
  return clamp(
    Math.floor(Number.isFinite(wanted) ? Number(wanted) : USUAL_ITEM_LIMIT),
    1,
    HIGHEST_ITEM_LIMIT,
  );
}

/**
 * @param {string} message
 * @param {Partial<Problem>} [place]
 * @returns {Problem}
 */
export function problem(message, place) {
  return { lineNumber: 0, entryNumber: 0, path: '', source: '', ...place, message };
}

/**
 * A problem at a field of a document, such as "entries[2].lemma".
 * @param {string} path
 * @param {string} message
 */
export function problemAt(path, message) {
  const index = /^entries\[(\d+)\]/.exec(path)?.[1];
  return problem(message, { path, entryNumber: index ? Number(index) + 1 : 0 });
}

/**
 * The first few problems, each with its line, or its entry and field.
 * @param {readonly Problem[]} problems
 */
export function describeProblems(problems) {
  const described = problems.slice(0, PROBLEMS_DESCRIBED).map(describe);
  const others = problems.length - described.length;
  return [...described, ...(others ? [`另有 ${others} 处`] : [])].join('；');
}

/** @param {Problem} problem */
function describe({ lineNumber, entryNumber, path, message }) {
  if (lineNumber) return `第 ${lineNumber} 行：${message}`;
  const field = path.replace(/^entries\[\d+\]\.?/, '');
  return (entryNumber ? `第 ${entryNumber} 个词条：` : '') + message + (field && `（${field}）`);
}
