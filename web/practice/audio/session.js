// Builds a training session: from a checkpoint, or from the scope that the learner last chose.
import { errorMessage } from '../../lib/errors.js';
import { oneOf } from '../../lib/values.js';
import { itemReference } from './core/item-keys.js';
import { normalizeSettings } from './core/settings.js';
import { SCOPES } from './scopes.js';

/** @import { Screen, ScreenServices } from './screens/index.js' */

/**
 * @typedef {object} BuilderServices
 * @property {ReturnType<typeof import('./progress-store.js').create>} store
 * @property {ScreenServices} screenServices
 * @property {(options: import('./screens/index.js').ScreenOptions) => Screen} createScreen
 * @property {() => AudioBook} describeBook
 * @property {(scope: AudioScope) => readonly StudyItem[]} itemsForScope
 * @property {(items: readonly StudyItem[]) => Promise<void>} cacheItems
 * @property {() => void} onStateChange
 *
 * @typedef {BuilderServices & Pick<App, 'root' | 'getState' | 'saveState' | 'getOwnerId' | 'isGuestMode' | 'fence'
 *   | 'toast'>} BuilderOptions
 *
 * @typedef {object} Session
 * @property {AudioKind} kind
 * @property {string} sourceName
 * @property {Screen} screen
 * @property {boolean} begunInConflict the server's checkpoint could not be read, so another restore would not help
 * @property {() => boolean} isCurrent
 * @property {(options?: { force?: boolean }) => void} save
 */

export const TRAININGS = /** @type {const} */ ({
  listening: { kind: 'listening', route: 'listening', title: '随身听', uiKey: 'listeningSettings' },
  dictation: {
    kind: 'dictation',
    route: 'audio-dictation',
    title: '随手拼',
    uiKey: 'audioDictationSettings',
  },
});
const SCOPE_VALUES = SCOPES.map(({ value }) => value);

/**
 * @param {BuilderOptions} options
 * @param {(kind: AudioKind, scope: AudioScope) => void} changeScope
 */
export function createSessionBuilder(options, changeScope) {
  const { root, getState, getOwnerId, isGuestMode, toast, store } = options;
  /** @type {Map<AudioKind, { items: readonly StudyItem[], selection: AudioSelection }>} */
  const selections = new Map();

  /** @param {AudioKind} kind */
  const screenSettings = (kind) => getState().ui[TRAININGS[kind].uiKey];

  /** @type {(kind: AudioKind, changes: UiState['listeningSettings']) => void} */
  function saveSettings(kind, changes) {
    const merged = { ...screenSettings(kind), ...changes };
    getState().ui[TRAININGS[kind].uiKey] = { ...normalizeSettings(merged, kind), scope: merged.scope };
    options.saveState();
  }

  /** @type {(kind: AudioKind, items: readonly StudyItem[], selection: AudioSelection) => void} */
  function select(kind, items, selection) {
    selections.set(kind, { items, selection });
    saveSettings(kind, { scope: 'custom' });
  }

  /**
   * @param {AudioKind} kind
   * @returns {{ frame: AudioFrame, items: StudyItem[] }}
   */
  function fromScope(kind) {
    const wanted = oneOf(screenSettings(kind)?.scope, SCOPE_VALUES, 'book');
    const custom = wanted === 'custom' ? selections.get(kind) : undefined;
    const scope = wanted === 'custom' && !custom ? 'book' : wanted;
    const items = (custom?.items ?? options.itemsForScope(scope)).map((item) => ({ ...item }));
    const [book, selection] = [options.describeBook(), custom?.selection ?? null];
    const sourceName = selection
      ? selection.sourceName || `${selection.day} · ${selection.source === 'review' ? '复习' : '新学'}`
      : `${book.title} · ${SCOPES.find(({ value }) => value === scope)?.label}`;
    return {
      items,
      frame: { schemaVersion: 1, scope, sourceName, book, entries: items.map(itemReference), selection },
    };
  }

  /**
   * @param {AudioKind} kind
   * @param {{ checkpoint: AudioCheckpoint, items: StudyItem[] }} [restored]
   * @returns {Session}
   */
  function build(kind, restored) {
    const { frame, items } = restored
      ? { frame: restored.checkpoint, items: restored.items }
      : fromScope(kind);
    const stored = restored?.checkpoint.settings ?? screenSettings(kind);
    const settings = normalizeSettings({ ...stored, accent: getState().settings.accent }, kind);
    const [signedIn, isSameAccount] = [Boolean(getOwnerId()), options.fence()];
    const isCurrent = () => isSameAccount() && (signedIn || isGuestMode());
    if (signedIn) options.cacheItems(items).catch(() => toast('训练词条缓存失败'));
    // A change of scope goes on with the settings that are on show, also when another device chose them.
    if (restored) saveSettings(kind, { ...settings, scope: frame.scope });

    const screen = options.createScreen({
      ...options.screenServices,
      kind,
      root,
      items,
      settings,
      progress: restored?.checkpoint.progress,
      previewOnly: !signedIn,
      sourceName: frame.sourceName,
      scope: frame.scope,
      scopes: SCOPES,
      isVisible: () => isCurrent() && getState().route === TRAININGS[kind].route,
      onProgress: save,
      onStateChange: options.onStateChange,
      saveSettings: (changes) => saveSettings(kind, changes),
      onScopeChange: (scope) => changeScope(kind, scope),
    });

    // Merely looking at a checkpoint saves nothing, and so takes it away from no other device.
    let saved = { progress: screen.progress(), settings: screen.settings() };

    /** @type {Session['save']} */
    function save({ force = false } = {}) {
      const now = { progress: screen.progress(), settings: screen.settings() };
      const unchanged = isAlike(now.progress, saved.progress) && isAlike(now.settings, saved.settings);
      if (!signedIn || !isCurrent() || (unchanged && !force)) return;
      saved = now;
      store.save(kind, { ...frame, ...now }).catch((error) => toast(errorMessage(error, '训练进度保存失败')));
    }

    return {
      kind,
      sourceName: frame.sourceName,
      screen,
      begunInConflict: store.hasConflict(kind),
      isCurrent,
      save,
    };
  }

  return { build, select, saveSettings, forgetSelections: () => selections.clear() };
}

/** @type {(a: Record<string, any>, b: Record<string, any>) => boolean} Their lists are replaced, never changed. */
function isAlike(a, b) {
  return Object.keys(a).every((name) => a[name] === b[name]);
}
