import { createQueue } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { failure } from '../failure.js';
import { checkpointRecord, historyMetadata } from '../history/records.js';
import { createCheckpointStore } from '../history/store.js';
import { loginRequired } from './failures.js';
import { interrupt, snapshotOf } from './task.js';

/** @import { EngineOptions, HistoryEntry, Listener, SessionIdentity, Task, VisibleMessage } from './types.js' */

const DEFAULT_LIMITS = { maxSteps: 64, maxCorrections: 3, maxPlanningCorrections: 1 };

/** The tasks in memory: which of them still count, who hears of them, and the queue that saves them. */
export class Workspace {
  /** @type {Task | null} */
  focused = null;
  /** @type {Map<string, Task>} Those that were still running when another was opened. */
  background = new Map();
  /** Rises whenever the focus moves. */
  generation = 0;
  /** The owner whose last open conversation has been looked for. */
  restoredOwner = '';
  /** @type {{ id: string, identity: SessionIdentity } | null} Where the next new task goes. */
  nextFolder = null;
  /** @type {Set<Listener>} */
  listeners = new Set();
  enqueue = createQueue();
  #wasRunning = false;

  /** @param {EngineOptions} options */
  constructor(options) {
    this.options = { ...DEFAULT_LIMITS, ...options };
    this.now = options.now ?? (() => Date.now());
    this.createId = options.createId ?? randomEventId;
    this.store = (options.checkpointStore ?? createCheckpointStore(options.indexedDB)) || null;
  }

  get tasks() {
    return [...(this.focused ? [this.focused] : []), ...this.background.values()];
  }

  /** @param {string | undefined} id */
  find(id) {
    return this.tasks.find((task) => task.id === id);
  }

  /** @param {SessionIdentity} identity */
  isSignedIn(identity) {
    const { getIdentity, isIdentityCurrent } = this.options;
    return getIdentity()?.userId === identity.userId && (isIdentityCurrent?.(identity) ?? true);
  }

  /** Every public operation begins here, so that nothing of an earlier sign-in is seen or continued. */
  identity() {
    if (this.tasks.some((task) => !this.isSignedIn(task.identity))) this.reset();
    if (this.nextFolder && !this.isSignedIn(this.nextFolder.identity)) this.nextFolder = null;
    const identity = this.options.getIdentity();
    return identity?.userId ? identity : null;
  }

  requireIdentity() {
    const identity = this.identity();
    if (!identity) throw loginRequired();
    return identity;
  }

  /** @param {Task} task */
  isCurrent(task) {
    const isFocused = task === this.focused && task.generation === this.generation;
    return (isFocused || this.background.get(task.id) === task) && this.isSignedIn(task.identity);
  }

  /** @param {Task} task */
  mayRun(task) {
    return this.isCurrent(task) && !task.controller.signal.aborted;
  }

  /**
   * Follows every await of a run.
   * @param {Task} task
   */
  check(task) {
    if (!this.mayRun(task)) throw failure('ASSISTANT_CANCELLED', '任务已停止');
  }

  /** @param {Task | null} task */
  focus(task) {
    const previous = this.focused;
    if (previous?.running && previous !== task) this.background.set(previous.id, previous);
    this.generation += 1;
    this.focused = task;
    if (!task) return;
    task.generation = this.generation;
    this.background.delete(task.id);
  }

  snapshot() {
    return this.focused && this.isCurrent(this.focused) ? snapshotOf(this.focused) : null;
  }

  /**
   * @param {Task} task
   * @param {VisibleMessage['role']} role
   * @param {string} content
   * @param {Partial<VisibleMessage>} [marks]
   */
  show(task, role, content, marks) {
    const message = { id: this.createId(), role, content, at: this.now(), ...marks };
    task.chat.push(message);
    return message;
  }

  /** @param {Task} task */
  publish(task, { activity = true } = {}) {
    if (!this.isCurrent(task)) return;
    if (task.status === 'completed' && task.publishedStatus !== 'completed') task.completionVersion += 1;
    task.publishedStatus = task.status;
    if (activity) task.updatedAt = this.now();
    this.notify(task === this.focused ? null : historyMetadata(task));
  }

  /** @param {HistoryEntry | null} [change] */
  notify(change = null, preview = false) {
    const snapshot = this.snapshot();
    for (const listener of this.listeners) harmlessly(() => listener(snapshot, change, preview));
    if (!preview) harmlessly(() => this.options.onChange?.(snapshot, change));
  }

  reportRunning() {
    const running = this.tasks.some((task) => task.running);
    if (running !== this.#wasRunning) harmlessly(() => this.options.onRunningChange?.(running));
    this.#wasRunning = running;
  }

  /** Resolves once everything that is queued now has been written. */
  flush() {
    return this.enqueue(() => {});
  }

  /**
   * Saves the task as it is now, behind the earlier writes.
   * @param {Task} task
   */
  async checkpoint(task, { allowStopped = false } = {}) {
    const { store } = this;
    if (!store) return;
    try {
      const record = checkpointRecord(task, this.now());
      await this.enqueue(async () => {
        const isWanted = allowStopped ? this.isCurrent(task) : this.mayRun(task);
        if (isWanted) await store.put(task.ownerId, record, task === this.focused);
      });
    } catch (error) {
      warn('The assistant could not save a checkpoint')(error);
      throw failure('ASSISTANT_CHECKPOINT_FAILED', '无法保存任务恢复点，请重试后继续');
    }
  }

  /**
   * A checkpoint in the middle of a run.
   * @param {Task} task
   */
  async saveAndCheck(task) {
    await this.checkpoint(task);
    this.check(task);
  }

  /** Pauses every task, saves it for its owner and forgets it. With `discard`, none reopens afterwards. */
  reset({ discard = false } = {}) {
    const { store, focused } = this;
    const ownerId = focused?.ownerId ?? this.options.getIdentity()?.userId ?? '';
    /** @param {() => unknown} write */
    const tryWrite = (write) => this.enqueue(write).catch(warn('The assistant could not put a task away'));
    for (const task of this.tasks) {
      task.controller.abort();
      interrupt(task, 'paused');
      const record = checkpointRecord(task, task.updatedAt);
      tryWrite(() => store?.put(task.ownerId, record, task === focused));
    }
    if (discard && ownerId) tryWrite(() => store?.clearActive(ownerId));

    this.focus(null);
    this.background.clear();
    this.nextFolder = null;
    this.restoredOwner = discard ? ownerId : '';
    this.reportRunning();
    this.notify();
  }
}

/**
 * A listener's fault must not stop a task.
 * @param {() => unknown} tell
 */
function harmlessly(tell) {
  try {
    tell();
  } catch (error) {
    console.error(error);
  }
}
