import { SECOND_MS, twoDigits } from '../../lib/dates.js';
import { isAbortError, warn } from '../../lib/errors.js';
import { isDesktopClient } from '../../lib/host.js';
import { relabel } from '../room/view.js';
import { createMediaRecorderWriter } from './media-recorder-writer.js';
import { createMixer } from './mixer.js';
import { saveRecording } from './saving.js';
import { createRecordingSurface } from './surface.js';
import { createWebmWriter } from './webm-writer.js';

/**
 * @typedef {object} Recording
 * @property {ReturnType<typeof createMixer>} mixer
 * @property {ReturnType<typeof createRecordingSurface>} surface
 * @property {import('./format.js').Writer} writer
 * @property {FileSystemDirectoryHandle | null} folder
 * @property {Date} start
 * @property {number} ticker
 */

const TICK_MS = 100;
const FOLDER_ID = 'lumaquill-classroom-recordings';
const BUTTON_STATES = {
  idle: { label: '录屏', icon: 'record', disabled: false },
  starting: { label: '录屏', icon: 'record', disabled: true },
  recording: { label: '停止录屏', icon: 'stop', disabled: false },
  saving: { label: '保存中…', icon: 'download', disabled: true },
};

/**
 * Records the shared card and the class's voices, never the desktop. The lesson's end stops it and saves the file.
 * @param {object} options
 * @param {import('livekit-client').Room} options.room
 * @param {HTMLCanvasElement} options.canvas the composite
 * @param {Parameters<typeof createRecordingSurface>[1]} options.drawRecording
 * @param {LessonRun['dialog']} options.dialog
 * @param {(text: string) => void} options.tip
 * @param {(text: string) => void} options.toast
 * @param {AbortSignal} options.signal
 */
export function lessonRecorder({ room, canvas, drawRecording, dialog, tip, toast, signal }) {
  const [button, status] = ['record', 'recording'].map(dialog.part);
  /** @type {Recording | null} */
  let recording = null;
  let failed = false;

  /** @param {keyof typeof BUTTON_STATES} state */
  function showState(state) {
    const { label, icon, disabled } = BUTTON_STATES[state];
    relabel(button, label, icon);
    button.toggleAttribute('disabled', disabled);
    if (state !== 'recording') status.replaceChildren();
  }

  async function start() {
    if (!globalThis.AudioContext) return tip('当前浏览器不支持录屏，请使用 Chrome 或 Edge');
    showState('starting');
    const destination = await chooseDestination(tip);
    if (destination && !signal.aborted) await begin(destination.folder);
    showState(recording ? 'recording' : 'idle');
    if (signal.aborted || failed) await stop();
  }

  /** @param {FileSystemDirectoryHandle | null} folder */
  async function begin(folder) {
    let mixer;
    failed = false;
    try {
      mixer = createMixer(room);
      mixer.sync();
      const surface = createRecordingSurface(canvas, drawRecording);
      const inputs = { surface, sound: mixer.sound, onError };
      const webm = await createWebmWriter(inputs).catch(warn('Recording falls back on the media recorder'));
      const writer = webm ?? createMediaRecorderWriter(inputs);
      writer.paint(true);
      const startedAt = performance.now();
      const ticker = window.setInterval(() => tick(performance.now() - startedAt), TICK_MS);
      recording = { mixer, surface, writer, folder, start: new Date(), ticker };
    } catch (error) {
      warn('The recording did not start')(error);
      mixer?.release();
      tip('无法开始录屏，请使用支持录屏的 Chrome 或 Edge');
    }
  }

  /** @param {number} elapsedMs */
  function tick(elapsedMs) {
    const seconds = Math.floor(elapsedMs / SECOND_MS);
    const text = `录制中 ${Math.floor(seconds / 60)}:${twoDigits(seconds % 60)}`;
    if (status.textContent !== text) status.textContent = text;
    recording?.writer.paint();
  }

  /** The card has changed. */
  function paint() {
    recording?.surface.markStale();
    recording?.writer.paint();
  }

  /** @param {unknown} error */
  function onError(error) {
    warn('The recording broke off')(error);
    failed = true;
    stop();
  }

  async function stop() {
    if (!recording) return;
    const { mixer, writer, folder, start, ticker } = recording;
    recording = null;
    clearInterval(ticker);
    showState('saving');
    const file = await writer.finish().catch(warn('The recording was not finished'));
    mixer.release();
    const problem = await saveRecording(file ?? new Blob(), start, folder);
    toast(problem ?? (failed ? '录屏中断，已导出录制完成的部分' : '录屏已保存'));
    showState('idle');
  }

  dialog.onClick('record', () => (recording ? stop() : start()));
  signal.addEventListener('abort', stop);
  showState('idle');
  return { syncAudio: () => recording?.mixer.sync(), paint };
}

/**
 * In the desktop app the teacher chooses a folder; a browser downloads the file. Null calls the recording off.
 * @param {(text: string) => void} tip
 * @returns {Promise<{ folder: FileSystemDirectoryHandle | null } | null>}
 */
async function chooseDestination(tip) {
  if (!isDesktopClient()) return { folder: null };
  if (!window.showDirectoryPicker) {
    tip('无法选择保存位置，请更新 WebView2 后重试');
    return null;
  }
  try {
    return { folder: await window.showDirectoryPicker({ id: FOLDER_ID, mode: 'readwrite' }) };
  } catch (error) {
    if (!isAbortError(error)) tip('无法选择录屏保存位置，请检查文件夹权限');
    return null;
  }
}
