// Finding a grammar point or a word-formation lesson by what someone calls it.

/**
 * @typedef {object} Searchable
 * @property {string} id
 * @property {string} title
 * @property {string | string[]} [aliases]
 * @property {string} [categoryId]
 * @property {string} [categoryTitle]
 */

const IGNORED_MARKS = /[\s:,;。()[\]【】/_–—-]/g;
const BEGINNER_SUFFIX = /(基础|入门|初步)$/;

/**
 * NFKC also turns the full-width marks into the ones that are dropped.
 * @param {unknown} text
 */
export function courseKey(text) {
  return String(text ?? '')
    .normalize('NFKC')
    .toLowerCase()
    .replace(IGNORED_MARKS, '');
}

/** @param {Searchable} course */
function labelsOf({ title, aliases = [], categoryTitle = '' }) {
  return [title, aliases, title.split(/[/／]/), categoryTitle + title].flat().map(courseKey);
}

/**
 * The courses that a query means: the exact matches; else the one that is its introduction ("冠词基础" for
 * "冠词"); else all that mention it.
 * @template {Searchable} Course
 * @param {readonly Course[]} courses
 * @param {string} query
 * @param {{ allMatches?: boolean }} [options] every match, the exact ones first
 * @returns {Course[]}
 */
export function courseQuery(courses, query, { allMatches = false } = {}) {
  const key = courseKey(query);
  if (!key) return [];
  const exact = courses.filter((course) => courseKey(course.id) === key || labelsOf(course).includes(key));
  const loose = courses.filter((course) => !exact.includes(course) && mentions(course, key));
  if (allMatches) return [...exact, ...loose];
  if (exact.length > 0) return exact;
  const introductions = loose.filter(({ title }) => courseKey(title).replace(BEGINNER_SUFFIX, '') === key);
  return introductions.length === 1 ? introductions : loose;
}

/**
 * @param {Searchable} course
 * @param {string} key
 */
function mentions(course, key) {
  const inCategory = [course.categoryId, course.categoryTitle].map(courseKey).includes(key);
  return inCategory || labelsOf(course).some((label) => label.includes(key));
}
