// How much of each kind of content there is, and what is still missing, in one place for whoever writes it.
import { EASY_CONFUSIONS_FILE } from '../courses/easy-confusions.js';
import { COURSE_FILE } from '../courses/word-formation.js';
import { EXAMPLES_FILE } from '../lexicon/examples.js';
import { readWords } from '../lexicon/model.js';

const REPORT_FILE = 'reports/content-figures.txt';
/** The school and exam books whose every word a learner meets in the detail panel and the teaching guide. */
const SCHOOL_AND_EXAM_BOOKS = ['zhongkao', 'gaokao', 'cet4', 'cet6', 'postgrad', 'ielts'];
const BOOKS_WITH_EXAMPLES = [...SCHOOL_AND_EXAM_BOOKS, 'toefl', 'gre'];

/** @param {number} value */
const figure = (value) => value.toLocaleString('en-GB');

/**
 * @typedef {{ word: string, distinction: string }} SynonymItem
 * @typedef {{ word: string, synonyms: { items: SynonymItem[] }[], roots: object | null, confusions?: object[] }}
 *   RelationsEntry
 * @typedef {{ to: string, explanation?: string }} FormationExample
 */

/**
 * @param {RelationsEntry[]} entries
 * @param {Set<string>} bookWords
 */
function relationsLines(entries, bookWords) {
  const items = entries.flatMap((entry) => entry.synonyms.flatMap((group) => group.items));
  const withEntry = new Set(entries.map((entry) => entry.word));
  const bookWordsWithout = [...bookWords].filter((word) => !withEntry.has(word)).length;
  return [
    `word relations: ${figure(entries.length)} entries; ${figure(bookWordsWithout)} of the ` +
      `${figure(bookWords.size)} words of the school and exam books have none`,
    `  synonyms: ${figure(entries.filter((entry) => entry.synonyms.length > 0).length)} entries, ` +
      `${figure(items.length)} items, ${figure(items.filter((item) => !item.distinction).length)} without a distinction`,
    `  roots: ${figure(entries.filter((entry) => entry.roots).length)} entries`,
    `  confusable words: ${figure(entries.filter((entry) => entry.confusions?.length).length)} entries`,
  ];
}

/** @type {import('../runner.js').Step} */
export default {
  needs: [
    'words',
    'examples',
    'word-relations',
    'search-aliases',
    'grammar',
    'word-formation',
    'easy-confusions',
  ],
  run(context) {
    const { books } = readWords(context);
    const bookKeys = new Map(books.map((book) => [book.code, book.keys]));
    const schoolWords = new Set(SCHOOL_AND_EXAM_BOOKS.flatMap((code) => bookKeys.get(code) ?? []));

    const relations = /** @type {{ entries: RelationsEntry[] }} */ (
      context.readJson('pwa/Lumaquill_word_relations.json')
    ).entries;
    const withRoots = new Set(relations.filter((entry) => entry.roots).map((entry) => entry.word));
    const aliases = /** @type {{ entries: unknown[] }} */ (
      context.readJson('pwa/dictionary_search_alias_index.json')
    ).entries;
    const grammar = /** @type {{ knowledge_points: { question_ids: string[], examples: unknown[] }[] }} */ (
      context.readJson('pwa/Lumaquill_grammar_content.json')
    ).knowledge_points;
    const perPoint = grammar.map((point) => point.question_ids.length);
    const lessons =
      /** @type {{ modules: { groups: { lessons: { examples: FormationExample[] }[] }[] }[] }} */ (
        context.readJson(COURSE_FILE)
      ).modules.flatMap((module) => module.groups.flatMap((group) => group.lessons));
    const formationExamples = lessons.flatMap((lesson) => lesson.examples);
    const analysed = formationExamples.filter((example) => example.explanation || withRoots.has(example.to));
    const confusionGroups = /** @type {{ groups: { questions: unknown[] }[] }} */ (
      context.readJson(EASY_CONFUSIONS_FILE)
    ).groups;
    const examples = /** @type {{ keys: string[] }[]} */ (context.readJson(EXAMPLES_FILE));
    const covered = new Set(examples.flatMap((example) => example.keys));

    const lines = [
      ...relationsLines(relations, schoolWords),
      `dictionary aliases: ${figure(aliases.length)} rows`,
      `grammar: ${grammar.length} points, ${figure(perPoint.reduce((sum, n) => sum + n, 0))} questions ` +
        `(${Math.min(...perPoint)} to ${Math.max(...perPoint)} a point), ` +
        `${figure(grammar.reduce((sum, point) => sum + point.examples.length, 0))} examples`,
      `word formation: ${lessons.length} lessons, ${figure(formationExamples.length)} examples, ` +
        `${figure(analysed.length)} with an analysis`,
      `easy confusions: ${confusionGroups.length} groups, ` +
        `${confusionGroups.reduce((sum, group) => sum + group.questions.length, 0)} questions`,
      `example sentences: ${figure(examples.length)}`,
      ...BOOKS_WITH_EXAMPLES.map((code) => {
        const keys = bookKeys.get(code) ?? [];
        const missing = keys.filter((key) => !covered.has(key)).length;
        return `  ${code}: ${figure(missing)} of ${figure(keys.length)} words without one`;
      }),
    ];
    context.write(REPORT_FILE, `${lines.join('\n')}\n`);
    context.log(`the figures of every kind of content are in ${REPORT_FILE}`);
  },
};
