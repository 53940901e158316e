// Writes stories in the background and saves each as soon as it is finished, so that closing the app or
// signing out half-way loses none.
import { createQueue } from '../../lib/async.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { errorDetails, errorMessage } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { createShelf } from './shelf.js';
import { refusalOf, supplementFailure } from './words.js';

/** @import { MeaningHint, StoryProgress, StoryResult } from '../../backend/client/stories/types.js' */

/**
 * @typedef {object} Options
 * @property {() => AppState} getState
 * @property {HTMLElement} root
 * @property {typeof LumaquillAiStory} ui
 * @property {App['cloud']['generateAiStory']} generate
 * @property {Pick<ArticleLibrary, 'save' | 'toggleFavorite'>} library
 * @property {() => void} refreshLibrary
 * @property {() => string} getBookTitle
 * @property {(words: string[]) => MeaningHint[]} getMeaningHints
 * @property {() => boolean} isGuestMode
 * @property {(message: string) => void} notify
 * @property {() => void} onChange
 * @property {() => string} [createArticleId]
 *
 * @typedef {object} Session
 * @property {string} ownerId
 * @property {'idle' | 'generating' | 'ready' | 'error'} status
 * @property {string[]} words
 * @property {string} [level]
 * @property {StoryProgress | null} progress
 * @property {StoryResult | null} result
 * @property {string} error also what there is to say about a run that is ready but not whole
 *
 * @typedef {{ abort: AbortController, shelf: ReturnType<typeof createShelf>, inTurn: ReturnType<typeof createQueue> }} Task
 */

/** @type {Session} */
const IDLE = { ownerId: '', status: 'idle', words: [], progress: null, result: null, error: '' };

/** @param {Options} options */
export function create({ getState, root, ui, library, notify, createArticleId = randomEventId, ...options }) {
  let session = IDLE;
  /** @type {Task | null} The one that `session` is about. */
  let task = null;

  const isShown = () => getState().route === 'ai-story' && Boolean(root.querySelector('#aiStoryForm'));

  function showStatus() {
    const { status, progress, error } = session;
    ui.setLoading(root, status === 'generating');
    if (status === 'generating' && progress) ui.setProgress(root, progress);
    else if (error) ui.showError(root, error, status === 'ready' ? 'warning' : 'danger');
  }

  function render() {
    const isGuest = options.isGuestMode();
    ui.render(root, { words: session.words, level: session.level, isGuest });
    if (isGuest) return;
    ui.showResult(root, session.result);
    showStatus();
  }

  /** @param {Partial<Session>} changes */
  function update(changes) {
    session = { ...session, ...changes };
    if (isShown()) {
      if ('result' in changes) ui.showResult(root, session.result);
      showStatus();
    }
    options.onChange();
  }

  /**
   * @param {Task} own
   * @param {StoryResult} result
   */
  function keep(own, result) {
    return own.inTurn(async () => {
      if (own !== task) return;
      const wroteAny = await own.shelf.store(result);
      if (own !== task) return;
      if (wroteAny) options.refreshLibrary();
      update({ result: own.shelf.describe(result) });
    });
  }

  /**
   * @param {string[]} words
   * @param {string} level
   */
  async function run(words, level) {
    const ownerId = getState().cloudProfile?.id ?? '';
    const sourceName = options.getBookTitle();
    /** @param {Record<string, unknown>} article */
    const save = async (article) => own === task && library.save(ownerId, { ...article, level, sourceName });
    /** @type {Task} */
    const own = {
      abort: new AbortController(),
      shelf: createShelf({ save, createId: createArticleId }),
      inTurn: createQueue(),
    };
    task?.abort.abort();
    task = own;
    update({ ...IDLE, ownerId, status: 'generating', words, level });

    /** @param {StoryProgress} progress */
    function onProgress({ result, ...progress }) {
      if (own !== task) return;
      update({ progress });
      if (result) keep(own, result);
    }

    const hints = options.getMeaningHints(words);
    const { result, failure } = await options
      .generate(words, level, onProgress, hints, { signal: own.abort.signal })
      .then(
        (whole) => ({ result: whole, failure: null }),
        (error) => ({ result: error?.partialResult, failure: error }),
      );
    if (result?.articles.length) await keep(own, result);
    if (own === task) update(outcomeOf(session, failure));
  }

  /** @param {HTMLFormElement} form */
  function submit(form) {
    const words = ui.parseWords(fieldValue(form, 'words'));
    const refusal = refusalOf(words);
    return refusal ? notify(refusal) : run(words, fieldValue(form, 'level'));
  }

  function cancel() {
    task?.abort.abort();
    notify('正在取消生成，已完成的文章会保留');
  }

  function reset() {
    task?.abort.abort();
    task = null;
    update(IDLE);
  }

  /**
   * @param {string} ownerId
   * @param {string} articleId
   * @param {boolean} favorite
   */
  function updateFavorite(ownerId, articleId, favorite) {
    if (!task || !session.result || ownerId !== session.ownerId) return;
    task.shelf.setFavorite(articleId, favorite);
    session = { ...session, result: task.shelf.describe(session.result) };
    if (isShown()) ui.setFavorite(root, articleId, favorite);
  }

  /** @param {HTMLElement} control */
  async function toggleFavorite(control) {
    const [own, { ownerId }, articleId] = [task, session, control.dataset.storyFavorite ?? ''];
    const favorite = control.getAttribute('aria-pressed') !== 'true';
    try {
      await library.toggleFavorite(ownerId, articleId, favorite);
      if (own !== task) return;
      updateFavorite(ownerId, articleId, favorite);
      notify(favorite ? '文章已收藏' : '已取消文章收藏');
      options.refreshLibrary();
    } catch (error) {
      if (own === task) notify(`收藏失败：${errorMessage(error)}`);
    }
  }

  return Object.freeze({
    current: () => session,
    render,
    reset,
    updateFavorite,
    close: () => session.status !== 'generating' && reset(),
    handleSubmit: delegate({ '#aiStoryForm': submit }),
    handleClick: delegate({
      '[data-action="cancel-story"]': cancel,
      '[data-action="reset-story"]': reset,
      '[data-story-favorite]': toggleFavorite,
    }),
  });
}

/**
 * How a run has ended. Only what is really in the library is called saved.
 * @param {Session} session
 * @param {unknown} failure
 * @returns {Pick<Session, 'status' | 'error'>}
 */
function outcomeOf({ result, progress }, failure) {
  const isCancelled = errorDetails(failure).code === 'AI_STORY_CANCELLED';
  const message = errorMessage(failure, '生成失败，请稍后重试');
  if (!result)
    return { status: 'error', error: isCancelled ? '已取消生成，尚未完成可保存的文章。' : message };

  const saved = result.saved_count ?? 0;
  const unsaved = result.articles.length - saved;
  const loss = unsaved > 0 ? `故事已生成，但有 ${unsaved} 篇未能保存到本机` : '';
  if (isCancelled) return { status: 'ready', error: `已取消生成；已完成的 ${saved} 篇已保存在本机。${loss}` };
  if (failure) {
    return {
      status: 'error',
      error: `${message}；已完成的 ${saved} 篇已保存在本机，可稍后重新生成补齐。${loss}`,
    };
  }
  const gap = progress?.stage === 'supplement-failed' ? supplementFailure(result.missing_count) : '';
  return { status: 'ready', error: gap + loss };
}
