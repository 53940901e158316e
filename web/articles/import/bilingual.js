// The sentence-by-sentence TXT format: "## title", "[P1]", then "EN:" and "ZH:" lines in turn.
import { errorWith } from '../../lib/errors.js';
import { joinParagraphs } from '../text.js';
import { assemble } from './assemble.js';
import { checkChapterNumbers, markdownHeading } from './headings.js';

export const BILINGUAL_MARK = '#!lumaquill-bilingual-v1';
const LABEL = '中英对照 TXT';

/** @typedef {import('./headings.js').Heading & { paragraphs: TextPair[][] }} Chapter */

/** @param {string} text with plain line ends */
export function isBilingual(text) {
  return text === BILINGUAL_MARK || text.startsWith(`${BILINGUAL_MARK}\n`);
}

/**
 * @param {string} text
 * @returns {ParsedImport}
 */
export function parseBilingual(text) {
  const chapters = readChapters(text.split('\n')).filter(({ paragraphs }) => paragraphs.length > 0);
  if (chapters.length === 0) throw malformed(`${LABEL} 没有正文，请填写段落和 EN: / ZH: 句对`);
  checkChapterNumbers(chapters, LABEL);
  return assemble(chapters.map(toPart));
}

/** @param {string[]} lines */
function readChapters(lines) {
  /** @type {Chapter} */
  let chapter = { title: '', number: null, paragraphs: [] };
  const chapters = [chapter];
  let pendingEnglish = '';
  let lineNumber = 1;

  /** @param {string} problem */
  const refusal = (problem) => malformed(`${LABEL} 第 ${lineNumber} 行：${problem}`);

  function endParagraph() {
    if (pendingEnglish) throw refusal('EN 原句缺少对应的 ZH 译文');
    if (chapter.paragraphs.at(-1)?.length === 0) throw refusal('段落不能为空');
  }

  function endChapter() {
    endParagraph();
    if (chapter.title && chapter.paragraphs.length === 0) throw refusal(`“${chapter.title}”没有正文`);
  }

  /** @param {number} number */
  function startParagraph(number) {
    endParagraph();
    if (number !== chapter.paragraphs.length + 1)
      throw refusal('段落编号须从 [P1] 开始连续递增，每章重新编号');
    chapter.paragraphs.push([]);
  }

  /** @param {string} line */
  function addSentence(line) {
    const [, side, sentence] = /^(EN|ZH):\s*(.*)$/s.exec(line) ?? [];
    if (!side) throw refusal('仅接受 ## 章节标题、[P1] 段落标记及 EN: / ZH: 句对');
    const paragraph = chapter.paragraphs.at(-1);
    if (!paragraph) throw refusal('请先填写 [P1] 等段落标记');
    if (!sentence) throw refusal(`${side} 内容不能为空`);
    if (side === 'EN' && pendingEnglish) throw refusal('上一句 EN 原句缺少对应的 ZH 译文');
    if (side === 'ZH' && !pendingEnglish) throw refusal('ZH 译文前缺少对应的 EN 原句');
    if (side === 'ZH') paragraph.push({ en: pendingEnglish, zh: sentence });
    pendingEnglish = side === 'EN' ? sentence : '';
  }

  for (const [index, line] of lines.map((raw) => raw.trim()).entries()) {
    if (index === 0 || !line) continue;
    lineNumber = index + 1;
    const heading = markdownHeading(line);
    const marker = /^\[P(\d+)\]$/.exec(line);
    if (heading) {
      endChapter();
      chapter = { ...heading, paragraphs: [] };
      chapters.push(chapter);
    } else if (marker) startParagraph(Number(marker[1]));
    else addSentence(line);
  }
  endChapter();
  return chapters;
}

/** @param {Chapter} chapter */
function toPart({ title, paragraphs }) {
  const paragraphPairs = paragraphs.map((pairs) => ({
    en: pairs.map(({ en }) => en).join(' '),
    zh: pairs.map(({ zh }) => zh).join(''),
  }));
  return {
    title,
    content: joinParagraphs(paragraphPairs.map(({ en }) => en)),
    translation: joinParagraphs(paragraphPairs.map(({ zh }) => zh)),
    sentencePairs: paragraphs.flat(),
    paragraphPairs,
  };
}

/** @param {string} message */
function malformed(message) {
  return errorWith(message, { code: 'ARTICLE_BILINGUAL_INVALID' });
}
