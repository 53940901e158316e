// Reading the page, and operating the controls that the latest read has named.

import { delay } from '../../lib/async.js';
import { findAll } from '../../lib/dom.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { isDisabled, isTickable, isVisible, readPage } from './page-reading.js';
import { isProtected, isProtectedForm } from './privacy.js';

/** @import { GuardedAction, Work } from '../guard.js' */

const OVERLAYS = '#modal, #accountDialog, #globalLookup';
const ATTACHMENT_PREVIEW = '[data-modal-kind^="assistant-attachment"]';
const TEXT_TYPES = ['text', 'search', 'email', 'url', 'tel', 'number', 'date', 'time', 'datetime-local'];
const SCROLL_STEP = 400;
const REACTION_MS = 80;

/** @param {string} message */
const wrongAction = (message) => failure('ASSISTANT_UI_ACTION', message);

/** @param {App} app */
export function pageControlActions(app) {
  let version = 0;
  /** @type {{ identity: ToolContext['identity'], route: string, root: Element, elements: Map<string, HTMLElement> } | null} */
  let snapshot = null;

  /** @type {GuardedAction} */
  function inspectUi(_, { context }) {
    const { route } = app.state;
    const [overlay] = findAll(document.body, OVERLAYS);
    if (route === 'ai-assistant' && (!overlay || overlay.matches(ATTACHMENT_PREVIEW))) {
      snapshot = null;
      throw failure(
        'ASSISTANT_CHAT_USE_REPLY',
        '请直接答复。已添加的附件可通过读取材料获取，无需操作助手界面。',
      );
    }
    const root = overlay ?? app.root;
    version += 1;
    const { elements, ...page } = readPage(root, version);
    snapshot = { identity: context.identity, route, root, elements };
    return { route, ...page };
  }

  /** @type {(ref: string, work: Work) => HTMLElement} */
  function controlNamed(ref, { owner }) {
    const element = snapshot?.elements.get(ref);
    const isSamePage = snapshot?.root.isConnected && snapshot.route === app.state.route;
    const isSameUser = snapshot?.identity.userId === owner && app.isSessionIdentityCurrent(snapshot.identity);
    if (!element?.isConnected || !isSamePage || !isSameUser)
      throw failure('ASSISTANT_UI_STALE', '页面已变化，请重新读取当前界面');
    if (isDisabled(element) || !isVisible(element))
      throw failure('ASSISTANT_UI_UNAVAILABLE', '该操作当前不可用');
    return element;
  }

  /** @type {GuardedAction} */
  async function interactUi(args, work) {
    const element = controlNamed(args.ref, work);
    if (isProtected(element)) return needsInput('这一步需要你本人完成输入、答题或系统授权。');
    if (submitsForLearner(element, args.action)) return needsInput('请在当前窗口完成本人验证或答题。');
    if (!Object.hasOwn(OPERATIONS, args.action)) throw wrongAction('不支持该操作');

    OPERATIONS[args.action](element, args);
    await work.settled(delay(REACTION_MS));
    // Only a later read shows whether the page did what was asked.
    return { submitted: true, completed: false, route: app.state.route, next: 'inspect_ui' };
  }

  return { inspectUi, interactUi };
}

/** @param {HTMLElement} element */
function formOf(element) {
  return 'form' in element && element.form instanceof HTMLFormElement
    ? element.form
    : element.closest('form');
}

/** @param {HTMLElement} element */
function isSubmitButton(element) {
  return 'type' in element && element.type === 'submit';
}

/**
 * @param {HTMLElement} element
 * @param {string} action
 */
function submitsForLearner(element, action) {
  const form = formOf(element);
  if (action === 'submit') return !form || isProtectedForm(form);
  return action === 'click' && isSubmitButton(element) && form !== null && isProtectedForm(form);
}

/** @type {(element: HTMLElement, ...types: string[]) => void} */
function announce(element, ...types) {
  for (const type of types) element.dispatchEvent(new Event(type, { bubbles: true }));
}

/** @type {Record<string, (element: HTMLElement, args: ToolArguments) => void>} */
const OPERATIONS = {
  click: (element) => element.click(),

  fill(element, { value = '' }) {
    const takesText =
      element instanceof HTMLTextAreaElement ||
      (element instanceof HTMLInputElement && TEXT_TYPES.includes(element.type));
    if (!takesText || element.readOnly) throw wrongAction('该控件不能填写文字');
    element.value = String(value);
    announce(element, 'input', 'change');
  },

  select(element, { value }) {
    const isOffered =
      element instanceof HTMLSelectElement &&
      [...element.options].some((option) => option.value === String(value) && !option.disabled);
    if (!isOffered) throw wrongAction('该选项不存在');
    element.value = String(value);
    announce(element, 'change');
  },

  check(element, { value = true }) {
    if (!isTickable(element)) throw wrongAction('该控件不是勾选项');
    if (element.matches(':checked') !== (String(value) === 'true')) element.click();
  },

  submit: (element) => formOf(element)?.requestSubmit(isSubmitButton(element) ? element : undefined),

  scroll(element, { direction }) {
    const top = direction === 'up' ? -SCROLL_STEP : SCROLL_STEP;
    scrollerOf(element)?.scrollBy({ top, behavior: 'instant' });
  },
};

/**
 * A button has nothing to scroll, so it stands for the list or page that it is in.
 * @param {Element} element
 */
function scrollerOf(element) {
  for (let box = /** @type {Element | null} */ (element); box; box = box.parentElement) {
    if (box.scrollHeight > box.clientHeight && /auto|scroll/.test(getComputedStyle(box).overflowY))
      return box;
  }
  return document.scrollingElement;
}
