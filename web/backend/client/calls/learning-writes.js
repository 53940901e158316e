import { signInAgain } from '../failures.js';
import { INSERT_ONCE, MERGE } from '../query.js';

/** @import { LearningWriteOptions, Row } from '../types.js' */

/**
 * Writes learning rows as their verified owner.
 * @param {import('../core.js').Core} cloud
 * @param {LearningWriteOptions} [options]
 */
export async function learningWriter(cloud, options = {}) {
  const { user, identity } = await cloud.learningWriteContext(options);
  if (!user) throw signInAgain();
  const call = { sessionIdentity: identity, signal: options.signal };

  /** @param {Row[]} rows */
  const owned = (rows) => rows.map((row) => ({ ...row, user_id: user.id }));

  /** @type {(prefer: string) => (table: string, conflict: string, rows: Row[]) => Promise<void>} */
  const write = (prefer) => async (table, conflict, rows) => {
    if (!rows.length) return;
    await cloud.rest(`${table}?on_conflict=${conflict}`, {
      ...call,
      method: 'POST',
      body: owned(rows),
      prefer,
    });
  };

  return { ownerId: user.id, call, owned, upsert: write(MERGE), insertOnce: write(INSERT_ONCE) };
}
