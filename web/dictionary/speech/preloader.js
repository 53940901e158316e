import { deferred } from '../../lib/async.js';

/** @import { ClipRequest, Clips } from './clips.js' */
/** @typedef {{ request: ClipRequest } & ReturnType<typeof deferred<void>>} Job */

const LONGEST_QUEUE = 16;
const LOADS_AT_A_TIME = 2;
const LOAD_TIMEOUT_MS = 4000;

/**
 * Fetches clips ahead of their use. Paging quickly through a list drops the oldest wishes instead of piling up work.
 * @param {Clips} clips
 */
export function createPreloader(clips) {
  /** @type {Map<string, Job>} Queued or loading. */
  const jobs = new Map();
  /** @type {Job[]} */
  const queue = [];
  let loading = 0;

  /** @param {Job} job */
  function finish(job) {
    if (jobs.get(job.request.key) === job) jobs.delete(job.request.key);
    job.resolve();
  }

  /** @param {ClipRequest} request */
  async function load(request) {
    if (!request.isCurrent() || !clips.mayGoOnline() || clips.inMemory(request.key)) return;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), LOAD_TIMEOUT_MS);
    await clips.load(request, controller.signal).catch(() => request.isCurrent() && clips.coolDown());
    clearTimeout(timer);
  }

  function startJobs() {
    for (const job of queue.splice(0, LOADS_AT_A_TIME - loading)) {
      loading += 1;
      load(job.request).finally(() => {
        loading -= 1;
        finish(job);
        startJobs();
      });
    }
  }

  return {
    /**
     * Resolves when the clip is loaded or given up.
     * @param {ClipRequest} request
     */
    async add(request) {
      if (clips.inMemory(request.key)) return;
      let job = jobs.get(request.key);
      if (!job) {
        if (queue.length >= LONGEST_QUEUE) queue.splice(0, 1).forEach(finish);
        job = { request, ...deferred() };
        jobs.set(request.key, job);
        queue.push(job);
        startJobs();
      }
      await job.promise;
    },

    reset() {
      queue.length = 0;
      [...jobs.values()].forEach(finish);
    },
  };
}
