import { perAccount } from './account.js';
import { deliverImport } from './import-delivery.js';
import { deliverNote } from './note-delivery.js';
import { deliverOptimistic } from './optimistic.js';
import { deliverPlain } from './plain-writes.js';
import { NOTE } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @import { OutboxEntry } from './types.js' */
/** @typedef {{ completed: number, pending: number, conflicts?: number }} FlushResult */

const flushState = perAccount(() => ({
  running: /** @type {Promise<FlushResult> | null} */ (null),
  /** Somebody joined the running flush, perhaps with an entry that its last look at the outbox missed. */
  joined: false,
  /** The entries that a caller is waiting for, by key. */
  awaited: /** @type {Map<string, { refusal?: unknown }>} */ (new Map()),
}));

/**
 * Sends the outbox in order. A refused write is undone and the rest go on; the first refusal is thrown at
 * the end. Any other failure ends the flush and leaves the rest for the next one.
 * @param {Account} account
 */
export function flush(account) {
  const state = flushState(account);
  state.joined = true;
  return (state.running ??= drain(account));
}

/**
 * Nothing is lost when this fails: the entries stay, and refusals go to the listeners.
 * @param {Account} account
 */
export function flushInBackground(account) {
  flush(account).catch(() => {});
}

/**
 * Flushes for the sake of one entry: fails only if that one was refused or is still waiting.
 * @param {Account} account
 * @param {OutboxEntry} entry
 */
export async function flushEntry(account, entry) {
  const { awaited } = flushState(account);
  const outcome = awaited.get(entry.key) ?? {};
  awaited.set(entry.key, outcome);
  try {
    await flush(account);
  } catch (error) {
    if (outcome.refusal) throw outcome.refusal;
    if (await account.storedEntry(entry)) throw error;
  } finally {
    awaited.delete(entry.key);
  }
}

/**
 * @param {Account} account
 * @returns {Promise<FlushResult>}
 */
async function drain(account) {
  const state = flushState(account);
  const refusals = [];
  let completed = 0;
  try {
    for (;;) {
      state.joined = false;
      const entries = await account.outbox();
      const sendable = entries.filter((entry) => entry.kind || !entry.noteConflict);
      if (!sendable.length && !state.joined) {
        if (refusals.length) throw refusals[0];
        return {
          completed,
          pending: entries.length,
          ...(entries.length > 0 && { conflicts: entries.length }),
        };
      }
      for (const listed of sendable) {
        const entry = await account.storedEntry(listed);
        if (!entry || (!entry.kind && entry.noteConflict)) continue;
        const refusal = await deliver(account, entry);
        if (refusal) refusals.push(refusal);
        else if (!(await account.storedEntry(entry))) completed += 1;
      }
    }
  } finally {
    state.running = null;
  }
}

/**
 * @param {Account} account
 * @param {OutboxEntry} entry
 */
async function deliver(account, entry) {
  account.service.assertAvailable();
  const { send, tellsPage } = courierFor(account, entry);
  const refusal = await send();
  if (!refusal) return null;

  const outcome = flushState(account).awaited.get(entry.key);
  if (outcome) outcome.refusal = refusal;
  else if (!tellsPage) account.surroundings.onWriteRefused?.(refusal);
  return refusal;
}

/**
 * @param {Account} account
 * @param {OutboxEntry} entry
 * @returns {{ send: () => Promise<unknown>, tellsPage?: boolean }}
 */
function courierFor(account, entry) {
  if (entry.kind) return { send: () => deliverImport(account, entry) };
  if (entry.optimistic) return { send: () => deliverOptimistic(account, entry), tellsPage: true };
  if (entry.recordId?.startsWith(NOTE)) return { send: () => deliverNote(account, entry), tellsPage: true };
  return { send: () => deliverPlain(account, entry) };
}
