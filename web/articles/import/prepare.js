import { errorWith } from '../../lib/errors.js';
import { isRecord } from '../../lib/values.js';
import { invalid, LONGEST } from '../store/record.js';
import { cut, filledLines, isFilled, trimmed } from '../text.js';

const MIB = 1024 * 1024;

/**
 * Checks what a learner or a tool has handed in, and makes the article to store.
 * @param {unknown} input
 * @param {object} options
 * @param {(content: string, translation: string) => ParsedImport} options.parseImport
 * @param {number} [options.maxTxtBytes] for content and translation together
 */
export function prepare(input, { parseImport, maxTxtBytes }) {
  const { title, author, content, translation, sourceName } = checkedFields(input);
  if (maxTxtBytes && new Blob([content, translation]).size > maxTxtBytes) {
    throw errorWith(`TXT 最多支持 ${maxTxtBytes / MIB} MB`, { code: 'ARTICLE_TXT_TOO_LARGE' });
  }

  const parsed = parseImport(content.trim(), translation.trim());
  const text = { ...parsed, content: parsed.content.trim(), translation: parsed.translation.trim() };
  if (!text.content) throw invalid('文章内容不能为空');
  const sections = text.chapters.length > 0 ? text.chapters : [text];
  return {
    article: {
      title,
      author,
      sourceType: 'manual',
      sourceName: cut(sourceName, LONGEST.sourceName),
      ...text,
    },
    /** @type {ArticleSummaryCounts} */
    summary: {
      title,
      chapterCount: sections.length,
      sentencePairCount: sections.reduce((sum, section) => sum + section.sentencePairs.length, 0),
      paragraphCount: sections.reduce((sum, section) => sum + filledLines(section.content).length, 0),
      originalChars: text.content.length,
      translatedChars: text.translation.length,
    },
  };
}

/** @param {unknown} input */
export function requireArguments(input) {
  if (!isRecord(input)) throw invalid('文章参数无效');
  return input;
}

/** @param {unknown} input */
function checkedFields(input) {
  const fields = requireArguments(input);
  const { title, content } = fields;
  const [author, translation, sourceName] = ['author', 'translation', 'sourceName'].map(
    (name) => fields[name] ?? '',
  );
  if (!isFilled(title)) throw invalid('请输入文章标题');
  if (!fits(title, LONGEST.title)) throw invalid('文章标题最多 80 字符');
  if (!fits(author, LONGEST.author)) throw invalid('文章作者最多 80 字符');
  if (!isFilled(content)) throw invalid('请粘贴文章内容');
  if (typeof translation !== 'string') throw invalid('中文译文必须是文字');
  if (typeof sourceName !== 'string') throw invalid('文件名必须是文字');
  return { title: title.trim(), author: trimmed(author), content, translation, sourceName };
}

/**
 * @param {unknown} value
 * @param {number} length
 */
export function fits(value, length) {
  return typeof value === 'string' && cut(value, length) === value.trim();
}
