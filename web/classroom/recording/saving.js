import { localDateKey, MINUTE_MS, twoDigits } from '../../lib/dates.js';
import { saveFile } from '../../lib/dom.js';
import { warn } from '../../lib/errors.js';

const FOLDER_FAILURE = '录屏保存失败，请检查所选文件夹是否可写';
const DOWNLOAD_FAILURE = '录屏保存失败，请检查浏览器的下载权限';

/**
 * @param {Date} start
 * @param {string} type
 */
export function recordingName(start, type) {
  const date = localDateKey(start).replaceAll('-', '');
  const time = [start.getHours(), start.getMinutes(), start.getSeconds()].map(twoDigits).join('');
  const milliseconds = String(start.getMilliseconds()).padStart(3, '0');
  return `澜羽带背-${date}${time}-${milliseconds}.${type.includes('mp4') ? 'mp4' : 'webm'}`;
}

/**
 * A lesson cannot be recorded again, so a folder that fails still leaves the file as a download.
 * @param {Blob} file
 * @param {Date} start
 * @param {FileSystemDirectoryHandle | null} folder
 * @returns {Promise<string | null>} what to tell the teacher when it is not where they expect it
 */
export async function saveRecording(file, start, folder) {
  const name = recordingName(start, file.type);
  if (file.size === 0) return folder ? FOLDER_FAILURE : DOWNLOAD_FAILURE;
  if (!folder) return download(file, name) ? null : DOWNLOAD_FAILURE;
  try {
    const handle = await folder.getFileHandle(name, { create: true });
    await file.stream().pipeTo(await handle.createWritable());
    return null;
  } catch (error) {
    warn('The recording was not written to its folder')(error);
    return download(file, name) ? `${FOLDER_FAILURE}。已改存到“下载”文件夹` : FOLDER_FAILURE;
  }
}

/**
 * @param {Blob} file
 * @param {string} name
 */
function download(file, name) {
  try {
    return saveFile(name, file.type, file, MINUTE_MS);
  } catch {
    return false;
  }
}
