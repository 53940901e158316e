import { closest, find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { currentModal } from '../../lib/modal.js';
import { isActive } from '../engine/task.js';
import { createComposer } from './composer.js';
import { createHistorySheet } from './history/sheet.js';
import { repaint } from './parts.js';
import { createStatus } from './status.js';
import * as view from './view.js';

/** @import { PageContext, PageOptions, TaskSnapshot } from './types.js' */

const ROUTE = 'ai-assistant';
const FORM = '#aiAssistantForm';
/** How near its end the log must be to follow new text, and for a reply to count as read. */
const NEAR_END_PX = { following: 70, read: 8 };

/** @param {PageOptions} options */
export function create(options) {
  const { engine, root, getRoute, getProfile, notify } = options;
  const listening = new AbortController();
  /** @type {HTMLElement | null} */
  let frame = null;
  /** @type {string | undefined} */
  let paintedTaskId;
  let ownerId = getProfile()?.id;
  let generation = 0;

  /** @type {PageContext} */
  const page = { ...options, update, attempt, fence };
  const status = createStatus(page);
  const composer = createComposer(page);
  const history = createHistorySheet(page, { onOpened: status.loadQuota });

  const isShown = () => getRoute() === ROUTE && Boolean(frame?.isConnected);
  /** @param {string} name */
  const region = (name) => find(root, `[data-region="${name}"]`);
  const log = () => find(root, '.assistant-log');
  const field = () => /** @type {HTMLTextAreaElement} */ (find(root, `${FORM} textarea`));
  const distanceFromEnd = () => log().scrollHeight - log().scrollTop - log().clientHeight;

  function fence() {
    const began = generation;
    return () => began === generation;
  }

  /** @type {PageContext['attempt']} */
  async function attempt(fallback, work) {
    const isSameOwner = fence();
    try {
      await work();
    } catch (error) {
      if (isSameOwner()) notify(errorMessage(error, fallback));
    }
    update();
  }

  function forget() {
    generation += 1;
    ownerId = getProfile()?.id;
    frame = null;
    for (const part of [status, composer, history]) part.reset();
  }

  function render() {
    if (ownerId !== getProfile()?.id) forget();
    if (isShown()) return update();
    paint(root, view.frameMarkup());
    frame = find(root, '.assistant');
    paintedTaskId = undefined;
    log().addEventListener('scroll', markReadIfSeen, { passive: true });
    history.attachTo(region('history'));
    status.enter();
    update();
    if (!history.isOpen()) field().focus({ preventScroll: true });
  }

  function update() {
    if (!isShown()) return;
    const task = engine.current();
    const shownId = task?.id ?? '';
    composer.closePreview(shownId);
    following(paintedTaskId !== shownId, () => {
      repaint(region('messages'), (task || !status.view(task).restoring) && view.messagesMarkup(task));
      repaint(region('preview'), view.previewMarkup(task));
      repaint(region('outcome'), view.outcomeMarkup(task));
      repaint(region('status'), view.statusMarkup(task, status.view(task)));
      paintComposer(task);
    });
    paintedTaskId = shownId;
    find(root, '.assistant-chat').inert = history.isOpen();
    history.paint(shownId);
    markReadIfSeen();
  }

  /**
   * Keeps the end of the log in view, unless the learner has scrolled away from it.
   * @param {boolean} always
   * @param {() => void} change
   */
  function following(always, change) {
    const follows = always || distanceFromEnd() <= NEAR_END_PX.following;
    change();
    if (follows) log().scrollTop = log().scrollHeight;
  }

  /** @param {TaskSnapshot | null} task */
  function paintComposer(task) {
    const { text, attachments, edit } = composer.draft(task?.id ?? '');
    const input = field();
    if (input.value !== text) input.value = text;
    const folder = !task && history.chosenFolder();
    input.placeholder = folder ? `在「${folder.title}」中输入指令` : '输入指令';
    if (task?.status === 'waiting') input.placeholder = '补充信息或继续说明要求';
    input.style.height = 'auto';
    input.style.height = `${input.scrollHeight}px`;
    repaint(region('attachments'), view.attachmentsMarkup(task?.attachments ?? [], attachments));
    repaint(region('actions'), view.actionsMarkup({ isEditing: Boolean(edit), canSend: canSend(task) }));
  }

  /** @param {TaskSnapshot | null} task */
  function canSend(task) {
    const isBusy =
      isActive(task) || status.view(task).restoring || history.isSwitching() || composer.isRemoving();
    return !isBusy && composer.draft(task?.id ?? '').text.trim() !== '';
  }

  function markReadIfSeen() {
    if (!isShown() || document.hidden || !document.hasFocus() || history.isOpen()) return;
    const task = distanceFromEnd() <= NEAR_END_PX.read && engine.current();
    if (task && task.unread) status.markRead(task);
  }

  function send() {
    const task = engine.current();
    if (!canSend(task)) return;
    following(true, () => composer.send(task ? undefined : history.chosenFolder()?.id));
    field().focus();
  }

  /** @param {string} [answer] */
  const resume = (answer) => attempt('任务无法继续', () => engine.resume(answer));

  /** @type {Record<string, (id: string, task: TaskSnapshot | null) => unknown>} */
  const actions = {
    ...history.actions,
    stop: () => engine.cancel(),
    resume: () => resume(),
    choose: (index, task) => resume(task?.choices[Number(index)].value),
    restore: status.ready,
    open: (index, task) =>
      task && attempt('结果暂时无法打开', () => options.onOpen(task.outputs[Number(index)])),
    copy: (id, task) =>
      attempt('复制失败', async () => {
        const copied = await options.onCopyText(
          task?.messages.find((message) => message.id === id)?.content ?? '',
        );
        notify(copied ? '已复制' : '复制暂时不可用');
      }),
    edit(id) {
      composer.edit(id);
      field().focus();
    },
    'cancel-edit': composer.cancelEdit,
    attach: composer.attach,
    detach: composer.detach,
    preview: composer.openPreview,
  };

  const unsubscribe = engine.subscribe((task, change, streaming) => {
    if (!isShown()) return;
    if (streaming) return following(false, () => repaint(region('preview'), view.previewMarkup(task)));
    history.follow(change ?? task);
    update();
  });
  window.addEventListener('focus', markReadIfSeen, { signal: listening.signal });
  document.addEventListener('visibilitychange', markReadIfSeen, { signal: listening.signal });

  return {
    render,
    current: engine.current,
    runningTask: engine.runningTask,
    ready: status.ready,

    /** @param {MouseEvent} event */
    handleClick({ target }) {
      if (!isShown()) return false;
      if (history.swallowsClick(target)) return true;
      const { assistant: action, id = '' } = closest(target, '[data-assistant]')?.dataset ?? {};
      if (action) actions[action](id, engine.current());
      return Boolean(action);
    },

    /** @param {SubmitEvent} event */
    handleSubmit({ target }) {
      if (!closest(target, FORM)) return history.handleSubmit(target);
      send();
      return true;
    },

    /** @param {Event} event */
    handleInput({ target }) {
      if (!closest(target, FORM)) return false;
      composer.draft().text = field().value;
      following(false, () => paintComposer(engine.current()));
      return true;
    },

    /** @param {KeyboardEvent} event */
    handleKeydown(event) {
      if (!isShown() || currentModal()) return false;
      const sends = event.key === 'Enter' && !event.shiftKey && event.target === field();
      if (sends) send();
      const isTaken = sends || history.handleKeydown(event);
      if (isTaken) event.preventDefault();
      return isTaken;
    },

    handleBack: () => isShown() && history.back(),

    /** @param {string} route */
    onRouteChanged(route) {
      if (route === ROUTE) return;
      composer.closePreview();
      history.close();
    },

    reset() {
      forget();
      engine.reset();
    },

    destroy() {
      forget();
      unsubscribe();
      listening.abort();
    },
  };
}
