// One checkpoint for each kind of training, on this device and on the server.
import { createQueue } from '../../lib/async.js';
import { errorDetails, errorWith } from '../../lib/errors.js';
import { createCheckpointRows, KINDS, rowKey } from './checkpoint-rows.js';

/** @import { CheckpointRow } from './checkpoint-rows.js' */

const FLUSH_DELAY_MS = 1500;
const CONFLICT = '40001';

/** @param {unknown} error */
function isConflict(error) {
  const { status, code } = errorDetails(error);
  return status === 409 || code === 'PT409' || code === CONFLICT;
}

/** What is known of one account. A late answer finds another in its place, and drops itself. */
function newMemory() {
  return {
    rows: /** @type {Map<AudioKind, CheckpointRow>} */ (new Map()),
    loaded: false,
    serverRead: false,
    /** Each kind of failure is reported once, until a save succeeds. */
    reported: /** @type {Set<boolean>} */ (new Set()),
    /** A load and a flush never overlap, so neither acts on what the other has overtaken. */
    inTurn: createQueue(),
  };
}

/**
 * Nothing here rejects but `clearOwner`: failures go to `onError`, a conflict always with the code 40001.
 * @param {Pick<App, 'getOwnerId' | 'getSessionIdentity' | 'isSessionIdentityCurrent' | 'cloud'>
 *   & { indexedDB: IDBFactory | undefined, onError: (error: unknown) => void }} options
 */
export function create({
  getOwnerId,
  getSessionIdentity,
  isSessionIdentityCurrent,
  cloud,
  indexedDB,
  onError,
}) {
  const disk = createCheckpointRows(indexedDB);
  let memory = newMemory();
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let timer;

  function begin() {
    const [mine, ownerId, sessionIdentity] = [memory, getOwnerId(), getSessionIdentity()];
    const isCurrent = () =>
      mine === memory && ownerId === getOwnerId() && isSessionIdentityCurrent(sessionIdentity);
    /** @param {unknown} error */
    function report(error) {
      const conflict = isConflict(error);
      if (!isCurrent() || memory.reported.has(conflict)) return;
      memory.reported.add(conflict);
      onError(conflict ? errorWith('The checkpoint has moved on', { code: CONFLICT }) : error);
    }
    return { ownerId, call: { sessionIdentity }, isCurrent, report };
  }

  /** @param {CheckpointRow} row */
  function keep(row) {
    memory.rows.set(row.kind, row);
    return disk.write(row).catch(begin().report);
  }

  /** @param {AudioKind} kind */
  const nextMarker = (kind) => Math.max(Date.now(), (memory.rows.get(kind)?.marker ?? 0) + 1);
  const unsent = () => [...memory.rows.values()].filter(({ dirty, conflicted }) => dirty && !conflicted);

  /** @param {boolean} [force] reads again, and lets a refused checkpoint give way to the server's */
  async function load(force = false) {
    const run = begin();
    if (!run.ownerId) return;
    await memory.inTurn(async () => {
      if (!run.isCurrent() || (memory.serverRead && !force)) return;
      const stored = await disk.read(run.ownerId).catch(run.report);
      if (!run.isCurrent()) return;
      for (const row of stored ?? []) {
        if (row.marker > (memory.rows.get(row.kind)?.marker ?? 0)) memory.rows.set(row.kind, row);
      }
      const remote = await cloud.getOwnAudioTrainingProgress(run.call).catch(run.report);
      if (!run.isCurrent()) return;
      for (const row of remote ?? []) if (row.user_id === run.ownerId) adopt(row, force);
      if (remote && force) startOverWhereLost(remote);
      Object.assign(memory, { loaded: true, serverRead: Boolean(remote) });
      if (unsent().length) queueFlush();
    });
  }

  /**
   * @param {Record<string, any>} remote
   * @param {boolean} force
   */
  function adopt({ user_id: ownerId, kind, payload, revision }, force) {
    const local = memory.rows.get(kind);
    const localHolds = local?.dirty ? !(force && local.conflicted) : local && local.revision >= revision;
    if (localHolds || !KINDS.includes(kind)) return;
    const status = { revision, dirty: false, conflicted: false, marker: nextMarker(kind) };
    keep({ key: rowKey(ownerId, kind), ownerId, kind, payload, ...status });
  }

  /** @param {Record<string, any>[]} remote A server that has lost its row would refuse the old revision for ever. */
  function startOverWhereLost(remote) {
    for (const row of [...memory.rows.values()]) {
      const isLost = row.conflicted && !remote.some(({ kind }) => kind === row.kind);
      if (isLost) keep({ ...row, revision: 0, conflicted: false });
    }
  }

  /**
   * @param {AudioKind} kind
   * @param {AudioCheckpoint} payload
   */
  async function save(kind, payload) {
    const [ownerId, stored] = [getOwnerId(), memory.rows.get(kind)];
    if (!memory.loaded || !ownerId || !KINDS.includes(kind) || isSame(stored?.payload, payload)) return;
    const { revision = 0, conflicted = false } = stored ?? {};
    const status = { revision, dirty: true, conflicted, marker: nextMarker(kind) };
    queueFlush();
    await keep({ key: rowKey(ownerId, kind), ownerId, kind, payload, ...status });
  }

  function queueFlush() {
    clearTimeout(timer);
    timer = setTimeout(flush, FLUSH_DELAY_MS);
  }

  async function flush() {
    const run = begin();
    clearTimeout(timer);
    await memory.inTurn(async () => {
      await disk.settled();
      for (const row of unsent()) {
        if (run.isCurrent()) await send(row, run).catch(run.report);
      }
    });
  }

  /**
   * @param {CheckpointRow} sent
   * @param {ReturnType<typeof begin>} run
   */
  async function send(sent, { ownerId, call, isCurrent }) {
    const { kind } = sent;
    const latest = () => memory.rows.get(kind) ?? sent;
    const receipt = await cloud
      .saveAudioTrainingProgress(kind, sent.payload, sent.revision, call)
      .catch((error) => {
        if (isCurrent() && isConflict(error)) keep({ ...latest(), conflicted: true });
        throw error;
      });
    if (!isCurrent()) return;
    if (receipt?.user_id !== ownerId || receipt.kind !== kind || !Number.isInteger(receipt.revision))
      throw new Error('训练进度保存回执无效');
    const dirty = latest().marker !== sent.marker;
    memory.reported.clear();
    if (dirty) queueFlush();
    await keep({ ...latest(), revision: receipt.revision, dirty });
  }

  function reset() {
    clearTimeout(timer);
    memory = newMemory();
  }

  return Object.freeze({
    ready: () => memory.loaded,
    load,
    /** @param {AudioKind} kind */
    get: (kind) => memory.rows.get(kind)?.payload ?? null,
    save,
    flush,
    reset,
    /** @param {string} ownerId */
    async clearOwner(ownerId) {
      if (ownerId === getOwnerId()) reset();
      await disk.remove(ownerId);
    },
    /** @param {AudioKind} kind */
    hasConflict: (kind) => Boolean(memory.rows.get(kind)?.conflicted),
    pending: () => unsent().length > 0,
  });
}

/**
 * A whole book's entries are long, so the part that changes with every key is compared first.
 * @param {AudioCheckpoint | undefined} stored
 * @param {AudioCheckpoint} payload
 */
function isSame(stored, payload) {
  return (
    stored?.progress?.answer === payload.progress.answer && JSON.stringify(stored) === JSON.stringify(payload)
  );
}
