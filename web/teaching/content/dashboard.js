import { Signal } from '../../app/hooks.js';
import { createCachedReads } from '../../lib/cached-reads.js';
import { MINUTE_MS } from '../../lib/dates.js';
import { errorWith, errorDetails, errorMessage } from '../../lib/errors.js';
import { canManageTeacherContent } from '../../lib/roles.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @typedef {{ students: Row[], wordbooks: Row[], papers: Row[] }} Content */
/** @typedef {ReturnType<typeof createDashboard>} Dashboard */

const KEY = 'dashboard';

/**
 * A teacher's students, word books and papers, with everything that is assigned.
 * @param {TeachingShell} shell
 */
export function createDashboard(shell) {
  /** A read has ended, well or not. */
  const changed = new Signal();
  /** @type {ReturnType<typeof createCachedReads<Content>>} */
  const reads = createCachedReads({ getActor: shell.getActor, onSettled: () => changed.emit() });
  const mayRead = () => canManageTeacherContent(shell.getProfile());

  async function read() {
    try {
      const answer = await shell.cloud.getTeacherContentDashboard();
      return {
        students: answer?.students ?? [],
        wordbooks: answer?.wordbooks ?? [],
        papers: answer?.papers ?? [],
      };
    } catch (error) {
      throw errorWith(errorMessage(error, '教学内容读取失败'), { status: errorDetails(error).status });
    }
  }

  /** What is known now. `data` is the last good answer, also while another is on its way. */
  function view() {
    const { data, error, loading } = reads.peek(KEY);
    /** @type {'idle' | 'loading' | 'ready' | 'error'} */
    const status = loading ? 'loading' : error ? 'error' : data ? 'ready' : 'idle';
    return { status, data, error };
  }

  return {
    changed,
    view,
    /** For a painter: `view`, and a read when one is owed. A failure is not asked again by painting it. */
    viewFresh() {
      if (mayRead()) reads.view(KEY, MINUTE_MS, read);
      return view();
    },
    /** Never rejects: a failure is in the view that it resolves with. */
    async load(force = false) {
      if (force) reads.invalidate();
      if (mayRead()) await reads.load(KEY, MINUTE_MS, read).catch(() => null);
      return view();
    },
    markStale: () => reads.invalidate(),
    forgetFailures: reads.forgetFailures,
    reset: reads.reset,
  };
}
