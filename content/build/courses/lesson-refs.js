// Which word-formation lessons explain a word, for the `lessonRefs` of the word relations.
import { indexBy, unique } from '../collections.js';
import { spellingsOf } from './word-formation.js';

/** @typedef {{ form: string, meaning: string }} WordPart a prefix is written "re-", a suffix "-ity" */

/**
 * A form without a hyphen is a root, or a combining form such as "bio" that the course teaches as a prefix.
 * @param {string} form
 */
function typesOf(form) {
  if (form.startsWith('-')) return ['suffix'];
  return form.endsWith('-') ? ['prefix'] : ['root', 'prefix'];
}

/**
 * A suffix's gloss shows what it makes: "可……的" an adjective, "使……" a verb, "……地" an adverb, which has no module.
 * @param {string} meaning
 */
function suffixModuleOf(meaning) {
  if (/地$|副词/.test(meaning)) return null;
  if (/的$|形容词/.test(meaning)) return 'adjective_suffix';
  return /^使|动词/.test(meaning) ? 'verb_suffix' : 'noun_suffix';
}

/**
 * @param {string} a
 * @param {string} b
 */
function shareACharacter(a, b) {
  return (a.match(/\p{Script=Han}/gu) ?? []).some((character) => b.includes(character));
}

/**
 * A part names a lesson only when spelling and meaning both agree: the in- of "inspect" is not that of "incorrect".
 * @param {import('./word-formation.js').CourseModule[]} modules
 * @returns {(word: string, parts: WordPart[]) => { categoryId: string, itemId: string }[]}
 */
export function lessonRefFinder(modules) {
  const lessons = modules.flatMap(({ id: categoryId, groups }) =>
    groups.flatMap((group) => group.lessons).map((lesson) => ({ ...lesson, categoryId })),
  );
  const byExample = indexBy(lessons, ({ examples }) => examples.map(({ to }) => to.toLowerCase()));
  const bySpelling = indexBy(lessons, ({ type, title }) =>
    spellingsOf(title).map((spelling) => `${type} ${spelling}`),
  );

  /** @param {WordPart} part */
  function lessonsOf({ form, meaning }) {
    return typesOf(form)
      .flatMap((type) => bySpelling.get(`${type} ${form.replaceAll('-', '')}`) ?? [])
      .filter(({ type, categoryId }) => type !== 'suffix' || categoryId === suffixModuleOf(meaning))
      .filter(({ componentMeaning }) => !componentMeaning || shareACharacter(meaning, componentMeaning));
  }

  return (word, parts) =>
    unique([...(byExample.get(word.toLowerCase()) ?? []), ...parts.flatMap(lessonsOf)]).map(
      ({ categoryId, id }) => ({ categoryId, itemId: id }),
    );
}
