// Finds the lines that start a chapter.
import { errorWith } from '../../lib/errors.js';
import { CHINESE_NUMERAL, numeralValue, ROMAN_NUMERAL } from './numerals.js';

/** @typedef {{ title: string, number: number | null }} Heading */
/** @typedef {Heading & { lines: string[] }} Group What follows a heading. The title is empty before the first. */

export const PREFACE_TITLE = '前言';

const MARKDOWN = /^##(?:[ \t]+(.*))?$/;
const ENGLISH = new RegExp(
  `^chapter[ \\t]+(\\d+|${ROMAN_NUMERAL})(?=$|[ \\t.:：、—–-])[ \\t]*([.:：、—–-]*)(.*)$`,
  'i',
);
const CHINESE = new RegExp(`^第\\s?(\\d+|${CHINESE_NUMERAL})\\s?章(?:$|[\\s:：、.．—–（(《【-]+(.*)$)`);
/** "Chapter 3 explains…" is a sentence. */
const VERB =
  /^(is|was|has|had|will|would|can|could|should|discusses|explains|describes|mentions|tells|covers)\b/i;

/**
 * Only the most deliberate kind of heading in a text splits it: Markdown, else those with a name, else any.
 * @param {string} text
 * @returns {Group[]}
 */
export function groupByHeadings(text) {
  const lines = text.split('\n');
  const trimmedLines = lines.map((line) => line.trim());
  const markdown = trimmedLines.map(markdownHeading);
  const headings = markdown.some(Boolean) ? markdown : preferNamed(trimmedLines.map(naturalHeading));

  /** @type {Group[]} */
  const groups = [{ title: '', number: null, lines: [] }];
  headings.forEach((heading, index) => {
    if (heading) groups.push({ title: heading.title, number: heading.number, lines: [] });
    else groups[groups.length - 1].lines.push(lines[index]);
  });
  return groups.filter((group) => group.title || textOf(group));
}

/** @param {Group} group */
export function textOf(group) {
  return group.lines.join('\n').trim();
}

/**
 * @param {string} line trimmed
 * @returns {Heading | null}
 */
export function markdownHeading(line) {
  const match = MARKDOWN.exec(line);
  if (!match) return null;
  const title = (match[1] ?? '').replace(/#+$/, '').trim();
  if (!title)
    throw errorWith('章节标题不能为空，请在 ## 后填写标题', { code: 'ARTICLE_CHAPTER_TITLE_EMPTY' });
  return { title, number: naturalHeading(title)?.number ?? null };
}

/**
 * @param {Heading[]} headings
 * @param {string} label names the text in a message
 */
export function checkChapterNumbers(headings, label) {
  let previous = -1;
  for (const { title, number } of headings) {
    if (number === null) continue;
    if (number <= previous) {
      throw errorWith(`${label}“${title}”章号重复或顺序错误，请检查章节标题`, {
        code: 'ARTICLE_CHAPTER_NUMBER_INVALID',
      });
    }
    previous = number;
  }
}

/**
 * @param {string} label
 * @param {string} title
 */
export function emptyChapter(label, title) {
  return errorWith(`${label}“${title}”没有正文，请补充内容`, { code: 'ARTICLE_CHAPTER_EMPTY' });
}

/** @param {string} line trimmed */
function naturalHeading(line) {
  const english = ENGLISH.exec(line);
  if (english) {
    const [, numeral, punctuation, name] = english;
    if (!punctuation && VERB.test(name)) return null;
    return { title: line, number: numeralValue(numeral), named: name.trim() !== '' };
  }
  const chinese = CHINESE.exec(line);
  return chinese && { title: line, number: numeralValue(chinese[1]), named: Boolean(chinese[2]) };
}

/** @param {ReturnType<typeof naturalHeading>[]} headings */
function preferNamed(headings) {
  const named = headings.map((heading) => (heading?.named ? heading : null));
  return named.some(Boolean) ? named : headings;
}
