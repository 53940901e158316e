import { failure } from '../../failure.js';
import { readSourceTable } from './source-tables.js';

/** @import { ToolCall, ToolServices } from '../types.js' */
/** @import { GenerationState } from './generation.js' */

const SEGMENT_LENGTH = 10_000;

/**
 * Cuts the attachments and the source into segments. It goes on where an earlier try stopped.
 * @param {ToolServices} services
 * @param {ToolCall} call
 * @param {ToolArguments} args
 * @param {GenerationState} state
 * @param {() => Promise<void>} save
 */
export async function readMaterials(services, call, { attachmentIds = [], sourceRef }, state, save) {
  const { extraction, materials } = state;
  while (extraction.attachmentIndex < attachmentIds.length) {
    const [attachmentId, offset] = [attachmentIds[extraction.attachmentIndex], extraction.offset];
    const page = await call.action('extractMaterial', { attachmentId, offset, limit: SEGMENT_LENGTH });
    const { filename, content, hasMore, nextOffset = null } = page;
    if (!content?.trim()) throw failure('MATERIAL_EMPTY', '所选材料没有可读取文字');
    if (nextOffset === null ? hasMore : !(Number.isInteger(nextOffset) && nextOffset > offset))
      throw failure('MATERIAL_PAGE_INVALID', '材料分页未向后推进，不能把片段当全文');

    materials.push({ attachmentId, filename, offset, content });
    extraction.offset = nextOffset ?? 0;
    if (nextOffset === null) extraction.attachmentIndex += 1;
    await save();
  }
  if (!sourceRef || extraction.sourceRead) return;

  const table = await readSourceTable(services, call, sourceRef);
  const text = JSON.stringify(table);
  for (let offset = 0; offset < text.length; offset += SEGMENT_LENGTH)
    materials.push({ filename: table.title, offset, content: text.slice(offset, offset + SEGMENT_LENGTH) });
  extraction.sourceRead = true;
  await save();
}
