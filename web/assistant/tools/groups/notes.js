import { failure } from '../../failure.js';
import { noteTargetNamed } from '../library-items.js';
import { enumeration, integer, invalidArguments, object, text } from '../schema.js';
import { stableId } from '../values.js';

/** @import { Note } from '../../../backend/library/types.js' */
/** @import { Row, ToolCall, ToolGroup } from '../types.js' */

const LONGEST_NOTE = 1000;
const PAGE_SIZE = 50;
const APPEND = 'note-append';
const contentType = enumeration('word', 'phrase', 'unmatched');

/** @param {string} note */
const isTooLong = (note) => [...note].length > LONGEST_NOTE;
/** @param {string} message */
const conflict = (message) => failure('NOTE_VERSION_CONFLICT', message);

/** @type {ToolGroup} */
export const noteTools = () => [
  {
    name: 'list_notes',
    title: '查询笔记',
    description: '分页查询当前账号笔记。继续使用cursor，不把未完成索引当成空数据。',
    inputSchema: object({ query: text(200), cursor: text(4096), limit: integer(1, PAGE_SIZE) }),
    run: ({ query = '', cursor = null, limit = PAGE_SIZE }, { library }) =>
      library.listWordNotes({ q: query, cursor, limit }),
  },
  {
    name: 'get_note',
    title: '读取笔记',
    description:
      '读取单个词条当前笔记及版本，编辑前先读取。word/phrase的targetKey使用英文原形或词组，不用word_id；unmatched使用私人词条ID。',
    inputSchema: object({ contentType, targetKey: text() }, ['targetKey']),
    run: async (args, call) => call.library.getWordNote(await noteTarget(args, call), { cacheFirst: true }),
  },
  {
    name: 'save_note',
    title: '保存笔记',
    description:
      '保存笔记，最多1000个Unicode字符。mode:append可直接给英文原形query或targetKey，软件读取当前版本并追加，保留原笔记且重试不重复追加；' +
      'mode缺省replace，替换仍必须提供get_note得到的显式version，不能自动覆盖新版本。冲突时等待用户选择。',
    inputSchema: object(
      {
        contentType,
        targetKey: text(),
        query: text(),
        mode: enumeration('append', 'replace'),
        text: text(2000),
        version: { type: ['string', 'null'] },
      },
      ['text'],
    ),
    async run(args, call) {
      if (isTooLong(args.text)) throw invalidArguments('笔记最多1000字');
      const target = await noteTarget(args, call);
      const note = await (args.mode === 'append' ? appendNote : replaceNote)(args, call, target);
      return {
        ...note,
        saved: true,
        verified: true,
        summary: `已保存 ${target.display_text ?? '词条'} 的笔记`,
      };
    },
  },
];

/**
 * @param {ToolArguments} args
 * @param {ToolCall} call
 */
async function noteTarget({ contentType: type = 'word', targetKey, query }, call) {
  const name = (targetKey || query || '').trim();
  if (!name) throw failure('CONTENT_NOT_FOUND', '请指定笔记对应的单词或词组');
  const target = await noteTargetNamed(call, type, name);
  if (!target) throw failure('CONTENT_NOT_FOUND', '没有找到笔记对应的真实词条');
  return target;
}

/**
 * Fails unless the service holds exactly what this device holds, and that is `expected` when given.
 * @param {Note} note
 * @param {string} message
 * @param {string} [expected]
 */
function confirmed(note, message, expected = note.text) {
  if (note.conflict) throw conflict(message);
  if (note.unsynced || note.queued || note.offline || note.text !== expected) {
    throw failure('NOTE_SAVE_UNCONFIRMED', message);
  }
  return note;
}

/** @type {(args: ToolArguments, call: ToolCall, target: Row) => Promise<ToolResult>} */
async function replaceNote({ text: newText, version }, { library }, target) {
  if (version === undefined) {
    const message = '替换笔记须提供已读取的version；保留原文追加请使用mode:append';
    throw failure('NOTE_VERSION_REQUIRED', message, { recoverable: true });
  }
  // After a lost answer the text is there under a newer version, and saving it again would be a conflict.
  if ((await library.getWordNote(target, { cachedOnly: true })).text !== newText || !newText) {
    confirmed(
      await library.saveWordNote(target, newText, { version }),
      '笔记存在版本冲突或尚未同步，请处理后重试',
    );
  }
  await library.flush();
  return confirmed(await library.getWordNote(target), '笔记尚未得到云端确认，请处理冲突或重试', newText);
}

/**
 * The whole new text is fixed in a receipt before anything is sent, so a retry can tell whether it has arrived.
 * @type {(args: ToolArguments, call: ToolCall, target: Row) => Promise<ToolResult>}
 */
async function appendNote({ text: addition, version }, { owner, context, library, records }, target) {
  if (!addition.trim()) throw invalidArguments('请提供要追加的笔记内容');
  const receiptId = await stableId(owner, APPEND, context.operationId || context.callId, target);
  const fingerprint = JSON.stringify({ target, text: addition, version });
  let receipt = await records.get(APPEND, receiptId);
  if (receipt && receipt.fingerprint !== fingerprint) {
    throw failure('OPERATION_CONFLICT', '同一笔记操作编号不能用于不同内容');
  }
  if (receipt?.result) return { ...receipt.result, reused: true };
  if (receipt) await library.flush();

  const note = confirmed(await library.getWordNote(target), '当前笔记尚未得到云端确认，请处理后重试');
  if (!receipt) {
    receipt = { fingerprint, ...plannedAppend(note, addition, version) };
    await records.put(APPEND, receiptId, receipt);
  }
  const { baseVersion, baseText, nextText } = receipt;
  if (note.text !== nextText) {
    if (note.version !== baseVersion || note.text !== baseText)
      throw conflict('其他设备已修改笔记，请选择要保留的内容');
    const saved = await library.saveWordNote(target, nextText, { version: baseVersion });
    confirmed(saved, '追加内容尚未得到云端确认，请稍后继续');
    await library.flush();
  }

  const stored = confirmed(
    await library.getWordNote(target),
    '追加内容尚未回读确认，请处理冲突或重试',
    nextText,
  );
  const result = { ...stored, goalCompleted: true, mode: 'append' };
  await records.put(APPEND, receiptId, { ...receipt, result });
  return result;
}

/**
 * @param {Note} note
 * @param {string} addition
 * @param {string | null} [version] the one that the model has read
 */
function plannedAppend(note, addition, version = note.version) {
  if (version !== note.version) throw conflict('笔记版本已变化，请先确认当前内容');
  const nextText = note.text ? `${note.text}\n${addition}` : addition;
  if (isTooLong(nextText)) throw invalidArguments('追加后的笔记超过1000字，请精简后重试');
  return { baseVersion: note.version, baseText: note.text, nextText };
}
