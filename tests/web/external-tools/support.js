import { deferred } from '../../../web/lib/async.js';

export const LEARNER = { userId: 'learner', generation: 1 };

/** Lets every promise that can settle do so. */
export function settle() {
  return new Promise(setImmediate);
}

/** Article work that waits for `finish`, and then, like the real service, fails if it is no longer wanted. */
export function slowArticles() {
  const gate = deferred();
  const createArticleService = (isActive) => {
    const work = async () => {
      await gate.promise;
      if (!isActive()) throw Object.assign(new Error('changed'), { code: 'ACCOUNT_CHANGED' });
      return { status: 'saved' };
    };
    return { import: work, preview: work };
  };
  return { createArticleService, finish: gate.resolve };
}
