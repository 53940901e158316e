// Where spoken clips are kept: a few in memory, more on the disk.
import { createQueue } from '../../lib/async.js';
import { sha256Hex } from '../../lib/ids.js';

/** @typedef {{ userId: string, accent: string, text: string }} ClipName */

export const CLIP_TYPE = 'audio/mpeg';
export const LARGEST_CLIP_BYTES = 512 * 1024;

const CACHE_PREFIX = 'lumaquill-pronunciation-v1-';
/** Cache Storage wants addresses as keys. This one is never contacted. */
const KEY_PREFIX = 'https://pronunciation.lumaquill.invalid/tts/v1';

/** @param {Blob} clip */
export function hasUsableSize(clip) {
  return clip.size > 0 && clip.size <= LARGEST_CLIP_BYTES;
}

/** @param {Response} response */
export function isClipResponse(response) {
  return response.headers.get('Content-Type')?.split(';')[0].trim().toLowerCase() === CLIP_TYPE;
}

/**
 * The least recently used clip goes first.
 * @param {number} mostEntries
 * @param {number} mostBytes
 */
export function createMemoryCache(mostEntries, mostBytes) {
  /** @type {Map<string, Blob>} Oldest first. */
  const clips = new Map();
  const bytes = () => [...clips.values()].reduce((sum, clip) => sum + clip.size, 0);

  /**
   * @param {string} key
   * @param {Blob} clip
   */
  function put(key, clip) {
    if (clip.size > mostBytes) return;
    clips.delete(key);
    clips.set(key, clip);
    for (const oldest of clips.keys()) {
      if (clips.size <= mostEntries && bytes() <= mostBytes) break;
      clips.delete(oldest);
    }
  }

  /** @param {string} key */
  function get(key) {
    const clip = clips.get(key);
    if (clip) put(key, clip);
    return clip;
  }

  return { get, put, clear: () => clips.clear() };
}

/**
 * One cache for each learner. It is only ever a help, so its failures are ignored.
 * @param {CacheStorage | undefined} caches
 * @param {number} mostEntries
 */
export function createDiskCache(caches, mostEntries) {
  const enqueue = createQueue();

  /** @param {ClipName} name */
  async function open({ userId, accent, text }) {
    if (!caches) throw new Error('There is no Cache Storage');
    const key = `${KEY_PREFIX}/${accent}/${await sha256Hex(text)}.mp3`;
    return { key, cache: await caches.open(CACHE_PREFIX + userId) };
  }

  /** @param {ClipName} name */
  async function read(name) {
    const { cache, key } = await open(name);
    const stored = await cache.match(key);
    if (!stored) return null;
    const clip = await stored.blob();
    if (isClipResponse(stored) && hasUsableSize(clip)) return clip;
    await cache.delete(key);
    return null;
  }

  /**
   * @param {ClipName} name
   * @param {Blob} clip
   * @param {() => boolean} isCurrent
   */
  async function write(name, clip, isCurrent) {
    if (!isCurrent()) return;
    const { cache, key } = await open(name);
    await cache.delete(key);
    const keys = await cache.keys();
    for (const oldest of keys.slice(0, Math.max(0, keys.length - mostEntries + 1)))
      await cache.delete(oldest);
    const headers = { 'Content-Type': CLIP_TYPE, 'Content-Length': String(clip.size) };
    if (isCurrent()) await cache.put(key, new Response(clip, { headers }));
  }

  return {
    /** @type {typeof read} */
    get: (name) => read(name).catch(() => null),
    /** @type {typeof write} */
    put: (...entry) => enqueue(() => write(...entry)).catch(() => {}),
    /** @param {string} userId */
    clearOwner: (userId) => enqueue(() => caches?.delete(CACHE_PREFIX + userId)),
  };
}
