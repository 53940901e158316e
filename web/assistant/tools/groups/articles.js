import { boolean, enumeration, freeObject, id, integer, list, object, strings, text } from '../schema.js';

const LONGEST_TEXT = 16_000_000;

const texts = { title: text(120), content: text(LONGEST_TEXT), translation: text(LONGEST_TEXT) };
const version = { articleId: id, expectedRevision: integer(0, Number.MAX_SAFE_INTEGER) };
const page = { offset: integer(0, LONGEST_TEXT), limit: integer(1, 60_000) };

/** @type {import('../types.js').ToolGroup} */
export const articleTools = () => [
  {
    name: 'list_articles',
    title: '查询文章',
    description: '读取当前设备的文章目录。',
    inputSchema: object({ query: text(200), offset: integer(0, 100_000), limit: integer(1, 100) }),
    forwardTo: 'listArticles',
  },
  {
    name: 'get_article',
    title: '读取文章',
    description:
      '分页读取当前设备账号内的文章原文、译文和版本，默认16000字符；按nextOffset继续，totalCharacters/hasMore说明是否还有正文，不能把片段当全文。' +
      '全文译文在各章都译完后才有；chapterId取自chapters，读该章自己的原文和译文。',
    inputSchema: object({ articleId: id, chapterId: id, ...page }, ['articleId']),
    forwardTo: 'getArticle',
  },
  {
    name: 'import_article',
    title: '保存文章',
    description: '将整理或生成的文章实际保存到本机文章库，原文与译文不上传云存储。',
    inputSchema: object({ ...texts, sourceName: text(120) }, ['title', 'content']),
    forwardTo: 'importArticle',
    preserveOnEdit: true,
  },
  {
    name: 'update_article',
    title: '修改文章',
    description: '编辑本机文章，expectedRevision须取自get_article，不能覆盖版本冲突。',
    inputSchema: object({ ...version, ...texts }, ['articleId', 'expectedRevision']),
    forwardTo: 'updateArticle',
  },
  {
    name: 'delete_article',
    title: '删除文章',
    description: '删除当前设备文章，沿用原确认。',
    inputSchema: object(version, ['articleId', 'expectedRevision']),
    forwardTo: 'deleteArticle',
    destructive: {
      titleOf: async ({ articleId }, call) =>
        (await call.action('getArticle', { articleId, limit: 1 })).title,
      fallbackTitle: '所选文章',
    },
  },
  {
    name: 'translate_article',
    title: '翻译文章',
    description:
      '翻译所选本机文章或章节并保存译文；chapterIds来自get_article章节目录，scope可all或章节ID/序号。保留未选章节和原文。',
    inputSchema: object(
      { articleId: id, scope: text(40), chapterIds: strings, direction: enumeration('auto', 'en', 'zh') },
      ['articleId'],
    ),
    forwardTo: 'translateArticle',
  },
  {
    name: 'generate_memory_story',
    title: '生成记忆文章',
    description:
      '围绕指定词生成分级双语记忆文章并实际保存。title必须传入：用户给了标题就逐字使用；未给时可填空让模型命名。',
    inputSchema: object(
      { words: strings, level: text(60), meaningHints: list(freeObject), save: boolean, title: text(120) },
      ['words', 'title'],
    ),
    forwardTo: 'generateStory',
    preserveOnEdit: true,
  },
  {
    name: 'extract_material',
    title: '读取材料',
    description:
      '分页读取本次上传的TXT/PDF/图片实际文字，默认每次16000字符，按nextOffset继续直至hasMore=false；返回总长，不能静默省略后文，不能读取任意设备路径。',
    inputSchema: object({ attachmentId: id, content: texts.content, filename: text(), ...page }),
    forwardTo: 'extractMaterial',
  },
];
