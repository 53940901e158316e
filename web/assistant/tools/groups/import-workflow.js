import { failure } from '../../failure.js';
import { needsInput } from '../../results.js';
import { readBackFailed } from '../confirmed-writes.js';
import { boolean, enumeration, id, invalidArguments, object, text } from '../schema.js';
import { fixedWorkflow } from '../workflow.js';

/** @import { Steps } from '../workflow.js' */

const NAME = 'import_article_workflow';
const LONGEST_ARTICLE = 16_000_000;
const MATERIAL_PAGE = 60_000;

/** @type {import('../types.js').ToolGroup} */
export const importWorkflow = () => [
  {
    name: NAME,
    title: '导入文章',
    description:
      '一次完成资料导入及可选翻译：读取所选TXT/PDF/图片全部分页文字，按原文章规则导入本机，可选全文翻译并保存、回读核对。' +
      '重试沿原导入与翻译回执，不重复建文章或生成已完成片段。原文与译文只存当前设备。可completeAfterTools:true；文件路径不能代替本次attachmentId。',
    inputSchema: object(
      {
        title: text(80),
        attachmentId: id,
        content: text(LONGEST_ARTICLE),
        translation: text(LONGEST_ARTICLE),
        sourceName: text(120),
        translate: boolean,
        direction: enumeration('auto', 'en', 'zh'),
      },
      ['title'],
    ),
    needs: { tools: ['extract_material', 'import_article', 'translate_article', 'get_article'] },
    preserveOnEdit: true,
    planningHints: ['导入文章', '导入并翻译', '导入资料', '把文件导入', '资料翻译', 'PDF翻译'],
    run: (args, call) => fixedWorkflow(NAME, args, call, (steps) => importArticle(args, steps)),
  },
];

/**
 * @param {ToolArguments} args
 * @param {Steps} steps
 */
async function importArticle(args, steps) {
  const { attachmentId, translation, translate = false, direction = 'auto' } = args;
  const title = args.title.trim();
  if (attachmentId && args.content) throw invalidArguments('请选择附件或粘贴正文中的一种资料来源');
  const { content = '', sourceName } = attachmentId ? await wholeMaterial(steps, attachmentId) : args;
  if (!content.trim()) return needsInput('请添加要导入的资料或粘贴文章正文');

  let saved = await steps.tool(
    'import',
    'import_article',
    { title, content, translation, sourceName },
    (result) => {
      if (!result.saved || !result.articleId)
        throw failure('WORKFLOW_IMPORT_UNCONFIRMED', '文章导入尚未确认');
    },
  );
  const { articleId } = saved;
  if (translate) {
    const args = { articleId, scope: 'all', direction };
    saved = await steps.tool('translate', 'translate_article', args, (result) => {
      if (!result.saved)
        throw failure('WORKFLOW_TRANSLATION_UNCONFIRMED', '文章已导入，翻译尚未保存，请继续原任务');
    });
  }

  const article = await steps.tool('readback', 'get_article', { articleId, limit: 1 }, (result) => {
    const hasTexts = result.contentCharacters > 0 && (!translate || result.translationCharacters > 0);
    if (result.title !== title || !hasTexts || result.revision !== saved.revision) {
      throw readBackFailed('文章保存回读不一致，请继续原任务');
    }
  });
  return {
    ...{
      saved: true,
      verified: true,
      imported: true,
      translated: translate,
      articleId,
      revision: article.revision,
    },
    summary: translate ? `已导入《${title}》并保存全文翻译` : `已导入《${title}》`,
    links: [{ label: title, route: 'article-detail', params: { articleId } }],
  };
}

/**
 * @param {Steps} steps
 * @param {string} attachmentId
 */
async function wholeMaterial(steps, attachmentId) {
  /** @param {string} message */
  const incomplete = (message) => failure('MATERIAL_PAGE_INCOMPLETE', message);
  let content = '';
  let total;
  for (let offset = 0; ;) {
    const page = await steps.tool(`extract:${offset}`, 'extract_material', {
      attachmentId,
      offset,
      limit: MATERIAL_PAGE,
    });
    total ??= page.totalCharacters;
    if (page.offset !== offset || !Number.isSafeInteger(total) || page.totalCharacters !== total) {
      throw incomplete('资料分页不完整，请重新读取文件');
    }
    content += page.content;
    if (!page.hasMore) {
      if (content.length !== total) throw incomplete('资料文字尚未完整读取');
      return { content, sourceName: page.filename };
    }
    if (!(page.nextOffset > offset)) throw incomplete('资料分页位置无效');
    offset = page.nextOffset;
  }
}
