import { warn } from '../lib/errors.js';
import { loadHtmlRenderer } from '../lib/html-renderer.js';
import { loadLibrary } from '../lib/load-script.js';

/**
 * Loads what a lesson needs, and resolves with the room client.
 * @param {boolean} teaching
 */
export async function loadLibraries(teaching) {
  try {
    const [livekit] = await Promise.all([
      loadLibrary('livekit-client.umd.js', () => globalThis.LivekitClient),
      teaching && loadHtmlRenderer(),
      // Without the muxer, the engine's own recorder writes the file.
      teaching && loadLibrary('webm-muxer.js', () => globalThis.WebMMuxer).catch(warn('No WebM muxer')),
    ]);
    return livekit;
  } catch (cause) {
    throw new Error('课堂组件加载失败', { cause });
  }
}
