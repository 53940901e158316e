import { failure } from '../failure.js';

/** @import { Row, ToolCall } from './types.js' */

/** @param {string} message */
export const readBackFailed = (message) => failure('SAVE_READBACK_FAILED', message);

/**
 * The private library takes a write at once and delivers it later. This waits until it has been delivered.
 * @param {ToolCall} call
 * @param {Promise<Row>} write
 */
export async function confirmedWrite(call, write) {
  const result = await write;
  const { pending, conflicts = 0 } = await call.library.flush();
  if (result.offline || result.unsynced || result.conflict) {
    const code = result.conflict ? 'NOTE_VERSION_CONFLICT' : 'SAVE_UNCONFIRMED';
    throw failure(code, '修改尚未得到云端确认，请重试或处理冲突');
  }
  if (pending > conflicts) throw failure('SAVE_UNCONFIRMED', '修改尚未全部同步，请处理未完成的保存后重试');
  return result;
}
