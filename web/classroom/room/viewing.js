import { warn } from '../../lib/errors.js';
import { currentWindow, isDesktopClient } from '../../lib/host.js';
import { createTimer } from '../timers.js';
import { relabel } from './view.js';

const CONTROLS_HIDE_MS = 2800;
const FOLDED_CLASS = 'classroom-folded';

/**
 * How the room is laid out: the gallery, the teacher's fold, a student's full screen and rotation.
 * @param {LessonRun} run
 */
export function createViewing(run) {
  const gallery = createMode(run, 'gallery', (on, control) => (control.title = on ? '返回带背' : '查看全班'));
  const modes = [gallery];
  if (run.teaching) installFold(run);
  else modes.push(createFullscreen(run), createRotation(run));

  return {
    /** Leaves the first mode that is on, if there is one. */
    stepBack() {
      const mode = modes.find(({ isOn }) => isOn());
      mode?.set(false);
      return Boolean(mode);
    },
  };
}

/**
 * A mode is the class `is-<name>` on the dialog, and is switched by the button of that name.
 * @param {LessonRun} run
 * @param {string} name
 * @param {(on: boolean, control: HTMLElement) => unknown} label
 * @param {(on: boolean) => unknown} [effect] on what lies outside the dialog; undone when the lesson closes
 */
function createMode({ dialog, signal }, name, label, effect) {
  const control = dialog.part(name);
  const isOn = () => dialog.element.classList.contains(`is-${name}`);

  /** @param {boolean} on */
  function set(on) {
    if (on === isOn()) return;
    dialog.element.classList.toggle(`is-${name}`, on);
    label(on, control);
    effect?.(on);
  }

  label(false, control);
  dialog.onClick(name, () => set(!isOn()));
  signal.addEventListener('abort', () => set(false));
  return { isOn, set };
}

/** @param {LessonRun} run */
function installFold(run) {
  createMode(
    run,
    'fold',
    (on, control) => relabel(control, on ? '展开视频' : '收起视频', 'sidebar'),
    (on) => document.documentElement.classList.toggle(FOLDED_CLASS, on),
  );
}

/** @param {LessonRun} run */
function createRotation(run) {
  const { classList } = run.dialog.element;
  const mode = createMode(
    run,
    'rotate',
    (on, control) => relabel(control, on ? '自动旋转' : '横屏', 'phone'),
    async (on) => {
      const locked = await lockLandscape(on);
      classList.toggle('is-turned', mode.isOn() && !locked);
    },
  );
  return mode;
}

/** @param {boolean} wanted */
async function lockLandscape(wanted) {
  try {
    await (wanted ? screen.orientation.lock('landscape') : screen.orientation.unlock());
    return wanted;
  } catch {
    return false;
  }
}

/** @param {LessonRun} run */
function createFullscreen(run) {
  const { dialog, signal } = run;
  const { element } = dialog;
  const hiding = createTimer(() => showControls(isKeyboardInControls()), signal);
  const isKeyboardInControls = () => element.querySelector('button:focus-visible') !== null;
  const mode = createMode(
    run,
    'fullscreen',
    (on, control) => relabel(control, on ? '退出全屏' : '全屏观看', on ? 'collapse' : 'expand'),
    (on) => {
      showControls(true);
      // Where neither is allowed, the style sheet still fills the window.
      fillScreen(element, on).catch(warn('Full screen was refused'));
    },
  );

  /** @param {boolean} shown */
  function showControls(shown) {
    element.classList.toggle('is-quiet', !shown && mode.isOn());
    if (shown && mode.isOn()) hiding.restart(CONTROLS_HIDE_MS);
  }

  const stage = dialog.part('stage');
  stage.addEventListener('click', () => showControls(element.classList.contains('is-quiet')));
  stage.addEventListener('dblclick', () => mode.set(!mode.isOn()));
  for (const event of ['pointermove', 'focusin']) element.addEventListener(event, () => showControls(true));
  element.addEventListener('fullscreenchange', () => document.fullscreenElement || mode.set(false));
  return mode;
}

/**
 * @param {HTMLElement} element
 * @param {boolean} on
 */
async function fillScreen(element, on) {
  if (!on && document.fullscreenElement) return document.exitFullscreen();
  const fillWithElement = () => (on ? element.requestFullscreen() : undefined);
  return isDesktopClient() ? currentWindow().setFullscreen(on).catch(fillWithElement) : fillWithElement();
}
