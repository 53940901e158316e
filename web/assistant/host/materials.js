import { failure } from '../failure.js';
import { pageOf } from './text-pages.js';

/** @import { GuardedAction } from '../guard.js' */

const INVALID_PAGE = { code: 'ASSISTANT_MATERIAL_PAGE_INVALID', message: '材料读取范围无效' };

/** @param {import('./index.js').HostOptions} options */
export function materialActions(options) {
  /** @type {GuardedAction} */
  async function extractMaterial(args, { context, settled }) {
    if (args.content) return { filename: args.filename ?? '', ...materialPage(args.content, args) };

    const attachment = context.attachments.find(({ id }) => id === args.attachmentId);
    if (!attachment) throw failure('ASSISTANT_ATTACHMENT_MISSING', '请先添加需要处理的文件');
    // Kept on the attachment, so that a picture is paid for once however many pages are read.
    attachment.content ||=
      attachment.text || (await settled(options.extractMaterial(attachment, context))).content;
    return {
      attachmentId: attachment.id,
      filename: attachment.name,
      ...materialPage(attachment.content, args),
    };
  }

  return { extractMaterial };
}

/**
 * @param {string} text
 * @param {ToolArguments} range
 */
function materialPage(text, range) {
  const { parts, position } = pageOf([text], range, INVALID_PAGE);
  return { content: parts[0], ...position };
}
