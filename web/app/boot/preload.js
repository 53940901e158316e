import { delay } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { hasTeachingWorkspace } from '../../lib/roles.js';
import { RECHECK_MS } from '../background.js';
import { Condition } from '../hooks.js';

const PRELOAD_DELAY_MS = 900;

/**
 * Warms caches in idle time: first what a learner opens, then the teaching pages.
 * @param {App} app
 */
export function createPreload(app) {
  /** Areas add what must finish first: a book that is loading, a prefetch that is running. */
  const preparing = new Condition();
  /** @type {{ role: string, isCurrent: () => boolean } | null} */
  let managementRun = null;

  preparing.add(() => app.session.isRefreshing() || app.session.authLoading || app.startup.isPending());

  async function afterStartup() {
    await delay(PRELOAD_DELAY_MS);
    const ownerId = app.getOwnerId();
    if (!ownerId || document.hidden || !(await app.yieldBackgroundWork(ownerId))) return;
    (await app.on.preload.settle()).forEach(warn('Preload failed'));
    await scheduleManagementPreload();
  }

  /** One run per account, session and role. */
  async function scheduleManagementPreload() {
    const profile = app.getProfile();
    if (!profile || !hasTeachingWorkspace(profile)) return;
    if (managementRun?.isCurrent() && managementRun.role === profile.role) return;
    const run = (managementRun = { role: profile.role, isCurrent: app.fence() });

    while (managementRun === run && run.isCurrent()) {
      if (preparing.holds()) {
        await delay(RECHECK_MS);
      } else if ((await app.yieldBackgroundWork(profile.id)) && !preparing.holds()) {
        (await app.on.managementPreload.settle()).forEach(warn('Management preload failed'));
        break;
      }
    }
    if (managementRun === run) managementRun = null;
  }

  app.on.profileRefreshed.add(scheduleManagementPreload);
  return { preparing, afterStartup };
}
