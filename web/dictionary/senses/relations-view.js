import { Signal } from '../../app/hooks.js';
import { warn } from '../../lib/errors.js';

/** @import { Subject } from './word-relations.js' */

/**
 * How far the page has come with the word relations.
 * @param {typeof LumaquillWordRelations | undefined} relations
 */
export function createRelationsView(relations) {
  /** Something has arrived, or failed to: repaint the open word panel. */
  const changed = new Signal();
  /** @type {Signal<[force: boolean]>} Loads what is shown beside the relations. Awaited. */
  const companions = new Signal();
  /** @type {{ status: 'idle' | 'loading' | 'ready' | 'error', data: WordRelationsData | null }} */
  let view = { status: 'idle', data: null };
  /** @type {Promise<void> | null} */
  let running = null;

  /** @param {boolean} force */
  async function read(force) {
    view = { ...view, status: 'loading' };
    try {
      if (!relations) throw new Error('词条资料资源未加载');
      view = { status: 'ready', data: await relations.load(force) };
    } catch (error) {
      console.warn('Word relations unavailable', error);
      view = { ...view, status: 'error' };
    }
  }

  /** Never fails: a failure is the view's status. */
  async function load(force = false) {
    if (!running && (force || view.status !== 'ready')) running = read(force).finally(() => (running = null));
    await running;
    return view.data;
  }

  /** @param {Subject} item */
  const itemWordRelationsEligible = (item) => Boolean(relations?.publicWordKey(item));

  /** @param {Subject} item */
  async function loadItemWordRelations(item, force = false) {
    if (!itemWordRelationsEligible(item)) return;
    const before = view;
    const [failures] = await Promise.all([companions.settle(force), load(force)]);
    failures.forEach(warn('Word formation lessons unavailable'));
    if (view !== before) changed.emit();
  }

  return { view: () => view, changed, companions, load, itemWordRelationsEligible, loadItemWordRelations };
}
