export const MAX_INPUT_LENGTH = 16_000;
const LONGEST_TITLE = 20;

const CHINESE_OBJECT =
  '修订版本|词书|学生|教师|用户|账号|布置|任务|操作|对象|记录|文章|请求|词条|文件|草稿|修订';
const ENGLISH_OBJECT =
  'wordbook|book|student|teacher|user|account|assignment|task|object|operation|call|request|revision|draft|' +
  'article|item|folder';
const UUID = '[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}';
/** Only as a word of its own or after an object word: "said: hello" is a sentence, not an identifier. */
const ID_LABEL = String.raw`\b(?:(?:${ENGLISH_OBJECT})[_\- ]?)?(?:uu)?id\b`;
const ASSIGNED = String.raw`[ \t]*[:：=为][ \t]*`;
const NUMBERED_TOKEN = String.raw`(?=[a-z-]*\d)v?[0-9a-f]+(?:[-.][0-9a-z]+)*\b`;
const REVISION_LABEL = String.raw`修订版本号|修订号|版本号|\brevision(?:[_\- ]?(?:id|number|no\.?|version))?`;

const MENTIONS_IDENTIFIER = new RegExp(
  String.raw`${ID_LABEL}|修订|版本号|revision|[0-9a-f]{8}-[0-9a-f]{4}-`,
  'i',
);
const IDENTIFIERS = [
  String.raw`(?:(?:${CHINESE_OBJECT})[ \t]*)?${ID_LABEL}(?:${ASSIGNED}[\w-]+|[ \t]+${NUMBERED_TOKEN})`,
  String.raw`(?:${REVISION_LABEL})(?:${ASSIGNED}|[ \t]*)${NUMBERED_TOKEN}`,
  String.raw`第[ \t]*\d+[ \t]*次修订`,
  String.raw`修订版本?(?:(?:${ASSIGNED}|[ \t]*)${NUMBERED_TOKEN})?`,
  UUID,
].map((pattern) => new RegExp(pattern, 'gi'));

/**
 * Without Markdown decoration. A blank to fill in, such as "____", stays.
 * @param {unknown} text
 */
export function plainText(text) {
  return String(text ?? '')
    .replaceAll('**', '')
    .replace(/(?<!_)__(?!_)/g, '')
    .replace(/^[ \t]*(?:#{1,6}|[-*])[ \t]+/gm, '')
    .replace(/^[ \t]*`{3,}.*(?:\n|$)/gm, '')
    .replaceAll('`', '');
}

/**
 * Plain text without the internal identifiers that a model tends to quote from its receipts.
 * @param {unknown} text
 */
export function replyText(text) {
  const plain = plainText(text);
  if (!MENTIONS_IDENTIFIER.test(plain)) return plain.trim();
  return IDENTIFIERS.reduce((rest, identifier) => rest.replace(identifier, ''), plain)
    .replace(/[(（【[{][ \t、，,；;|·]*[)）】\]}]/g, '')
    .replace(/[、，,；;|·][ \t]*(?=[、，,；;|·。！？!?)）】]|$)/gm, '')
    .replace(/^[ \t]*[、，,；;|·]+[ \t]*/gm, '')
    .replace(/^[ \t。]+$/gm, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** @param {unknown} text the first instruction */
export function conversationTitle(text) {
  const [line] = String(text ?? '')
    .trim()
    .split(/[\r\n]/);
  const request = line.replace(/^(?:(?:请你|请|帮我|麻烦你|麻烦|我想要|我想)\s*)+/, '');
  const characters = [...request.replace(/\s+/g, ' ').trim()];
  if (characters.length > LONGEST_TITLE) return `${characters.slice(0, LONGEST_TITLE - 1).join('')}…`;
  return characters.join('') || '新任务';
}
