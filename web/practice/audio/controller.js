// The routes `listening` and `audio-dictation`, and the one training session that they share.
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { isRecord } from '../../lib/values.js';
import { button, cluster, errorState, loadingState, page } from '../../ui/index.js';
import { createSessionBuilder, TRAININGS } from './session.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { BuilderOptions, Session } from './session.js' */

/**
 * @typedef {object} StartRequest
 * @property {AudioKind} kind
 * @property {readonly StudyItem[]} items
 * @property {string} [sourceName]
 * @property {Partial<AudioSettings>} [settings]
 * @property {boolean} [autoStart]
 */

/**
 * @param {BuilderOptions & Pick<App, 'historyPicker'> & {
 *   libraryNotice: () => Content,
 *   restoreItems: (references: AudioItemReference[], book?: AudioBook) => Promise<StudyItem[]>,
 * }} options `libraryNotice` is false once the book is ready
 */
export function create(options) {
  const { root, getState, getOwnerId, fence, toast, store, libraryNotice, onStateChange } = options;
  const builder = createSessionBuilder(options, changeScope);
  /** @type {Session | null} */
  let session = null;
  /** @type {{ kind: AudioKind, failed: boolean, isCurrent: () => boolean } | null} */
  let restoring = null;
  let dockPaused = false;

  const shownKind = () => Object.values(TRAININGS).find(({ route }) => route === getState().route)?.kind;

  /** @returns {void} */
  function render() {
    const kind = shownKind();
    if (!kind) return;
    dockPaused = false;
    if (session?.kind === kind && (!store.hasConflict(kind) || session.begunInConflict)) {
      syncAccent();
      session.screen.render();
      return;
    }
    dispose();
    if (libraryNotice()) showNotice(kind, libraryNotice());
    else if (!getOwnerId()) open(kind);
    else if (restoring?.kind === kind) showRestoring(restoring);
    else restore(kind);
  }

  /** @type {(kind: AudioKind, notice: Content) => void} */
  function showNotice(kind, notice) {
    paint(root, page({ title: TRAININGS[kind].title }, notice));
  }

  /** @param {NonNullable<typeof restoring>} request */
  function showRestoring({ kind, failed }) {
    const actions = cluster(
      button('重试', { variant: 'primary', attrs: { 'data-audio-action': 'retry-restore' } }),
      button('从当前词书重新开始', { attrs: { 'data-audio-action': 'discard-checkpoint' } }),
    );
    showNotice(
      kind,
      failed ? errorState('训练进度恢复失败，请联网后重试', { actions }) : loadingState('正在恢复训练进度…'),
    );
  }

  /** @param {AudioKind} kind */
  async function restore(kind) {
    const isSameAccount = fence();
    /** @type {NonNullable<typeof restoring>} */
    const request = {
      kind,
      failed: false,
      isCurrent: () => restoring === request && isSameAccount() && shownKind() === kind,
    };
    showRestoring((restoring = request));
    try {
      await store.flush();
      await store.load(true);
      const checkpoint = store.get(kind);
      if (!request.isCurrent()) return;
      if (!Array.isArray(checkpoint?.entries) || !checkpoint.entries.length) return open(kind);
      const items = await options.restoreItems(checkpoint.entries, checkpoint.book);
      if (request.isCurrent()) open(kind, { checkpoint, items });
    } catch (error) {
      if (!request.isCurrent()) return;
      if (isRecord(error) && error.gone) {
        toast('上次训练的词条已不可用，已从当前词书重新开始');
        replace(kind);
        return;
      }
      request.failed = true;
      showRestoring(request);
      toast(errorMessage(error, '训练进度恢复失败'));
    }
  }

  /**
   * @param {AudioKind} kind
   * @param {{ checkpoint: AudioCheckpoint, items: StudyItem[] }} [restored]
   * @returns {void}
   */
  function open(kind, restored) {
    dispose();
    restoring = null;
    session = builder.build(kind, restored);
    session.screen.render();
    onStateChange();
  }

  /** @param {AudioKind} kind A session that the learner asked for takes the checkpoint's place at once. */
  function replace(kind) {
    open(kind);
    session?.save({ force: true });
  }

  /** @type {(kind: AudioKind, scope: AudioScope) => void} */
  function changeScope(kind, scope) {
    if (scope !== 'custom') {
      builder.saveSettings(kind, { scope });
      replace(kind);
      return;
    }
    const asking = session;
    options.historyPicker.showStudy({
      title: `${TRAININGS[kind].title}自定义范围`,
      submitLabel: '开始使用',
      onCancel: () => session === asking && shownKind() === kind && session?.screen.openSettings(),
      onSelect({ items, day, source }) {
        if (session !== asking) return;
        builder.select(kind, items, { day, source });
        replace(kind);
        toast(`已选择 ${day} 的${source === 'review' ? '复习' : '新学'}词汇，共 ${items.length} 项`);
      },
    });
  }

  /** @param {StartRequest} request Its route must be open already. */
  async function start({ kind, items, sourceName, settings, autoStart = true }) {
    if (!getOwnerId()) throw new Error('请先登录');
    if (!Object.hasOwn(TRAININGS, kind) || !items?.length) throw new Error('请选择可练习的词条');
    if (libraryNotice()) throw new Error('词书资料尚未准备好');
    if (shownKind() !== kind) throw new Error('练习页面尚未打开');
    const isSameAccount = fence();
    await store.load(true);
    if (!isSameAccount() || shownKind() !== kind) throw new Error('账号或页面已切换');

    dispose();
    builder.select(kind, items, { sourceName: sourceName || options.describeBook().title });
    builder.saveSettings(kind, settings ?? {});
    replace(kind);
    if (!session) throw new Error('练习未能启动');
    if (autoStart && !session.screen.start())
      throw new Error(kind === 'dictation' ? '拼写练习尚未开始，请选择模式' : '随身听播放接口暂不可用');
    const { route } = TRAININGS[kind];
    return {
      started: autoStart,
      opened: true,
      kind,
      itemCount: items.length,
      sourceName: session.sourceName,
      route,
    };
  }

  function dispose() {
    const ending = session;
    if (!ending) return;
    ending.save();
    session = null;
    dockPaused = false;
    ending.screen.dispose();
    store.flush();
    onStateChange();
  }

  function reconcile() {
    if (!restoring?.isCurrent()) restoring = null;
    const spellingWasLeft = session?.kind === 'dictation' && shownKind() !== 'dictation';
    if (spellingWasLeft || !session?.isCurrent()) dispose();
  }

  function syncAccent() {
    session?.screen.setAccent(getState().settings.accent);
  }

  /** The dock's play and pause. */
  function toggle() {
    if (session?.kind !== 'listening') return;
    dockPaused = session.screen.summary().playing;
    session.screen.toggle?.();
  }

  return {
    render,
    start,
    toggle,
    dispose,
    reconcile,
    syncAccent,
    /** The screen that takes the learner's input, while its page is shown. */
    shownScreen: () => (session && session.kind === shownKind() ? session.screen : null),
    pause: () => session?.screen.pause(),
    refresh: () => session?.screen.refreshDetails(),
    refreshDetails: () => session?.screen.refreshDetails(),
    dismissSheet: () => session?.screen.dismissSheet() ?? false,
    listeningSummary: () =>
      session?.kind === 'listening' ? { ...session.screen.summary(), dockPaused } : null,
    retryRestore: () => restoring && restore(restoring.kind),
    discardCheckpoint: () => restoring && replace(restoring.kind),
    reset() {
      dispose();
      restoring = null;
      builder.forgetSelections();
      store.reset();
    },
  };
}
