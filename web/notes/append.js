import { isBusy, lengthOf, LONGEST_NOTE } from './entry.js';

/**
 * Adds a block of text to the end of an item's note, and resolves with what to tell the learner.
 * @param {Pick<App['wordNotes'], 'load' | 'edit' | 'save'>} editor
 * @param {StudyItem} item
 * @param {string} block
 * @param {() => void} openNote for a conflict, which only the editor can settle
 */
export async function appendToNote(editor, item, block, openNote) {
  const note = await editor.load(item);
  if (isBusy(note)) return '笔记正在读取，请稍后重试';
  if (!note.loaded) return '笔记保存失败，请重试';
  if (note.remote) {
    openNote();
    return '其他设备已修改笔记，请先处理冲突';
  }

  const text = note.text.includes(block)
    ? note.text
    : [note.text.trimEnd(), block].filter(Boolean).join('\n\n');
  if (lengthOf(text) > LONGEST_NOTE) return '笔记最多1000字，请编辑后再添加';
  const { offline } = note;
  editor.edit(item, text);
  const { remote, error } = await editor.save(item);
  if (remote) return '其他设备已修改，辨析草稿已保留';
  if (error) return '保存失败，辨析草稿已保留';
  return offline ? '已保存在本机，等待同步' : '已加入笔记';
}
