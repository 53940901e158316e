// A document in which English paragraphs alternate with their Chinese translations.
import { detectLanguage, firstCjkIndex } from '../../lib/language.js';
import { joinParagraphs } from '../text.js';
import { assemble } from './assemble.js';
import { checkChapterNumbers, emptyChapter, groupByHeadings, textOf } from './headings.js';

/** @import { Group } from './headings.js' */
/** @typedef {{ language: ReturnType<typeof detectLanguage>, lines: string[] }} Run */

const LINE_LABEL = /^(EN|ZH|英文原文|中文译文|原文|译文)[:：]\s*/i;
const COLUMN_LABEL =
  /^(英文(原文)?|英语原文|原文|English( Original| Text)?|中文(译文|翻译)?|译文|Chinese( Translation| Text)?|Translation)[:：]?$/i;
const END_OF_ENGLISH_COLUMN = /([.!?]["'”’)\]]?\s*|\s\s)$/;

/**
 * @param {string} text
 * @param {boolean} softWraps line ends inside a paragraph only wrap it, as in a PDF
 * @returns {ParsedImport | null} null unless some chapter holds both languages
 */
export function parseMixed(text, softWraps) {
  const groups = withTranslatedTitles(groupByHeadings(text));
  const parts = groups.map((group) => ({ ...group, ...separateLanguages(group, softWraps) }));
  if (!parts.some(({ translation }) => translation)) return null;

  const empty = parts.find(({ content }) => !content);
  if (empty) throw emptyChapter('原文', empty.title);
  checkChapterNumbers(groups, '原文');
  return assemble(parts);
}

/** @param {Group[]} groups */
function withTranslatedTitles(groups) {
  /** @type {(Group & { translatedTitle?: string })[]} */
  const merged = [];
  for (const group of groups) {
    const previous = merged.at(-1);
    const translatesPrevious =
      previous &&
      !previous.translatedTitle &&
      !textOf(previous) &&
      previous.number === group.number &&
      detectLanguage(previous.title) === 'en' &&
      detectLanguage(group.title) === 'zh';
    if (translatesPrevious) Object.assign(previous, { translatedTitle: group.title, lines: group.lines });
    else merged.push(group);
  }
  return merged;
}

/**
 * @param {Group} group
 * @param {boolean} softWraps
 * @returns {ParsedText}
 */
function separateLanguages(group, softWraps) {
  const runs = runsOf(group.lines.flatMap(rowsOf), softWraps);
  if (!['en', 'zh'].every((language) => runs.some((run) => run.language === language))) {
    return { content: textOf(group), translation: '', sentencePairs: [], paragraphPairs: [] };
  }

  /** @param {Run} run */
  const paragraphsOf = ({ language, lines }) =>
    softWraps ? [lines.join(language === 'zh' ? '' : ' ')] : lines;
  const paragraphPairs = runs.flatMap((run, index) => {
    const next = runs[index + 1];
    if (run.language !== 'en' || next?.language !== 'zh') return [];
    const [english, chinese] = [run, next].map(paragraphsOf);
    return english.length === chinese.length ? english.map((en, at) => ({ en, zh: chinese[at] })) : [];
  });
  return {
    content: joinParagraphs(runs.filter((run) => run.language !== 'zh').flatMap(paragraphsOf)),
    translation: joinParagraphs(runs.filter((run) => run.language === 'zh').flatMap(paragraphsOf)),
    sentencePairs: [],
    paragraphPairs,
  };
}

/**
 * A line without its labels. Two columns that were extracted onto one line give two rows.
 * @param {string} line
 */
function rowsOf(line) {
  const text = line.trim().replace(LINE_LABEL, '');
  if (COLUMN_LABEL.test(text)) return [];
  const english = text.slice(0, Math.max(0, firstCjkIndex(text)));
  const hasTwoColumns = /[a-z]/i.test(english) && END_OF_ENGLISH_COLUMN.test(english);
  return hasTwoColumns ? [english.trim(), text.slice(english.length)] : [text];
}

/**
 * @param {string[]} rows
 * @param {boolean} softWraps
 */
function runsOf(rows, softWraps) {
  /** @type {Run[]} */
  const runs = [];
  /** @type {Run | null} */
  let current = null;
  for (const row of rows) {
    if (!row) {
      if (softWraps) current = null;
      continue;
    }
    const language = detectLanguage(row);
    if (current?.language === 'und') current.language = language;
    if (!current || (language !== 'und' && language !== current.language)) {
      current = { language, lines: [] };
      runs.push(current);
    }
    current.lines.push(row);
  }
  return runs;
}
