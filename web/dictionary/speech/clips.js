// Finds the clip of a text: in memory, on the disk, or at the speech service.
import { isOffline } from '../../lib/connectivity.js';
import { errorWith, isAbortError } from '../../lib/errors.js';
import { clamp } from '../../lib/values.js';
import {
  CLIP_TYPE,
  createDiskCache,
  createMemoryCache,
  hasUsableSize,
  isClipResponse,
  LARGEST_CLIP_BYTES,
} from './clip-caches.js';

/** @import { Cloud, SessionIdentity } from '../../backend/client/index.js' */

/**
 * @typedef {object} ClipOptions
 * @property {Pick<Cloud, 'sessionIdentity' | 'isSessionIdentityCurrent' | 'ensureSession' | 'session'>} cloud
 * @property {string} [endpoint] without one, only stored clips are played
 * @property {(url: string, init: RequestInit) => Promise<Response>} [fetch]
 * @property {() => number} [now]
 * @property {number} [maxMemoryEntries]
 * @property {number} [maxMemoryBytes]
 * @property {number} [maxDiskEntries]
 *
 * @typedef {object} ClipRequest
 * @property {string} key
 * @property {string} userId
 * @property {string} accent
 * @property {string} text
 * @property {SessionIdentity} identity
 * @property {() => boolean} isCurrent the learner who asked is still the one at the screen
 *
 * @typedef {ReturnType<typeof createClips>} Clips
 */

const COOL_DOWN_MS = 15_000;
const LONGEST_COOL_DOWN_MS = 300_000;

export function cancellation() {
  return errorWith('播放已取消', { name: 'AbortError' });
}

/**
 * @param {Window} host
 * @param {ClipOptions} options
 */
export function createClips(host, options) {
  const { cloud, fetch = host.fetch?.bind(host), now = Date.now } = options;
  const { maxMemoryEntries = 48, maxMemoryBytes = 8 * 1024 * 1024, maxDiskEntries = 128 } = options;
  const endpoint = (options.endpoint ?? '').replace(/\/+$/, '');
  const memory = createMemoryCache(maxMemoryEntries, maxMemoryBytes);
  const disk = createDiskCache(host.caches, maxDiskEntries);
  /** @type {Map<string, { controller: AbortController, users: number, clip: Promise<Blob> }>} */
  const reads = new Map();
  let epoch = 0;
  let coolDownEnd = 0;

  const mayGoOnline = () => !isOffline() && now() >= coolDownEnd;

  /** Never shortens a longer pause that the service has asked for. */
  function coolDown(milliseconds = COOL_DOWN_MS) {
    coolDownEnd = Math.max(coolDownEnd, now() + milliseconds);
  }

  /**
   * Null while nobody is signed in.
   * @param {string} text
   * @param {string} accent
   * @returns {ClipRequest | null}
   */
  function requestFor(text, accent) {
    const [identity, startEpoch] = [cloud.sessionIdentity(), epoch];
    const { userId } = identity;
    const isCurrent = () => epoch === startEpoch && cloud.isSessionIdentityCurrent(identity);
    return userId
      ? { key: JSON.stringify([userId, accent, text]), userId, accent, text, identity, isCurrent }
      : null;
  }

  /**
   * @param {ClipRequest} request
   * @param {AbortSignal} signal
   */
  async function read(request, signal) {
    /** @type {<T>(step: Promise<T>) => Promise<T>} */
    const whileWanted = (step) =>
      step.finally(() => {
        if (signal.aborted || !request.isCurrent()) throw cancellation();
      });

    let clip = await whileWanted(disk.get(request));
    if (!clip) {
      if (!endpoint || !fetch || !mayGoOnline()) throw new Error('在线发音超时');
      try {
        await whileWanted(cloud.ensureSession(request.identity));
        clip = await whileWanted(clipOf(await whileWanted(post(request, signal))));
      } catch (error) {
        if (!isAbortError(error)) coolDown();
        throw error;
      }
      disk.put(request, clip, request.isCurrent);
    }
    memory.put(request.key, clip);
    return clip;
  }

  /**
   * @param {ClipRequest} request
   * @param {AbortSignal} signal
   */
  async function post({ text, accent }, signal) {
    const token = cloud.session?.access_token;
    if (!token) throw new Error('请先登录');
    return fetch(`${endpoint}/v1/tts`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json', Accept: CLIP_TYPE },
      body: JSON.stringify({ text, accent }),
      credentials: 'omit',
      cache: 'no-store',
      redirect: 'error',
      signal,
    });
  }

  /** @param {Response} response */
  async function clipOf(response) {
    if (!response.ok) {
      const seconds = Number(response.headers.get('Retry-After')) || 0;
      coolDown(clamp(seconds * 1000, COOL_DOWN_MS, LONGEST_COOL_DOWN_MS));
      throw new Error('在线发音不可用');
    }
    const announcedSize = Number(response.headers.get('Content-Length'));
    const clip = isClipResponse(response) && !(announcedSize > LARGEST_CLIP_BYTES) && (await response.blob());
    if (!clip || !hasUsableSize(clip)) throw new Error('发音音频无效');
    return clip;
  }

  /**
   * Callers of the same clip share one read, which is given up when the last of them has left.
   * @param {ClipRequest} request
   * @param {AbortSignal} signal
   * @returns {Promise<Blob>}
   */
  function load(request, signal) {
    const shared = reads.get(request.key) ?? startRead(request);
    shared.users += 1;
    return new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => {
        reject(cancellation());
        shared.users -= 1;
        if (shared.users === 0) shared.controller.abort();
      });
      shared.clip.then(resolve, reject);
    });
  }

  /** @param {ClipRequest} request */
  function startRead(request) {
    const controller = new AbortController();
    const shared = { controller, users: 0, clip: read(request, controller.signal) };
    const forget = () => reads.get(request.key) === shared && reads.delete(request.key);
    controller.signal.addEventListener('abort', forget);
    shared.clip.then(forget, forget);
    reads.set(request.key, shared);
    return shared;
  }

  function reset() {
    epoch += 1;
    for (const { controller } of [...reads.values()]) controller.abort();
    memory.clear();
    coolDownEnd = 0;
  }

  return {
    requestFor,
    inMemory: memory.get,
    load,
    mayGoOnline,
    coolDown,
    reset,
    clearOwner: disk.clearOwner,
  };
}
