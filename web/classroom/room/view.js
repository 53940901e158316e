import { closest } from '../../lib/dom.js';
import { html, paint } from '../../lib/html.js';
import { appIcon, button, emptyState } from '../../ui/index.js';
import { named } from '../dialog.js';
import { createTimer } from '../timers.js';

/** @import { ButtonOptions } from '../../ui/buttons.js' */

const TIP_MS = 3800;
const HOSTING_CLASS = 'classroom-hosting';

/**
 * Turns the dialog into the room. The teacher's leaves the page usable; a student's covers it.
 * @param {LessonRun} run
 */
export function showRoom({ dialog, teaching, signal }) {
  const className = `classroom ${teaching ? 'is-teacher' : 'is-student'}`;
  dialog.show({ label: '视频课堂', className, modal: !teaching }, roomMarkup(teaching));
  const tipElement = dialog.part('tip');
  const tipTimer = createTimer(() => tipElement.replaceChildren(), signal);

  if (teaching) {
    document.documentElement.classList.add(HOSTING_CLASS);
    signal.addEventListener('abort', () => document.documentElement.classList.remove(HOSTING_CLASS));
    // A click takes no focus, so that the keys go on working the study screen or the text being written.
    dialog.element.addEventListener('mousedown', (event) => {
      if (closest(event.target, 'button')) event.preventDefault();
    });
  }

  return {
    /** @param {string} text */
    tip(text) {
      tipElement.replaceChildren(text);
      tipTimer.restart(TIP_MS);
    },
    /** @param {number} count */
    showCount(count) {
      dialog.part('count').textContent = `${count} 人`;
      dialog.part('gallery').removeAttribute('disabled');
    },
    /** @param {boolean} shown */
    showSoundButton(shown) {
      dialog.part('sound').hidden = !shown;
    },
  };
}

/**
 * Changes what a button of the room says.
 * @param {HTMLElement} element
 * @param {string} label
 * @param {string} icon
 */
export function relabel(element, label, icon) {
  paint(element, [appIcon(icon), label]);
}

/**
 * @param {string} name
 * @param {import('../../lib/html.js').Content} label
 * @param {ButtonOptions} [options]
 */
export function control(name, label, options = {}) {
  const attrs = { ...named(name), ...options.attrs };
  return button(label, { variant: 'ghost', size: 'small', ...options, attrs });
}

/** @param {boolean} teaching */
function roomMarkup(teaching) {
  const count = html`<span data-classroom="count">连接中</span>`;
  return html`${!teaching && stageMarkup()}
    <div class="classroom-tiles" data-classroom="tiles"></div>
    <div class="classroom-messages">
      <p class="classroom-tip" data-classroom="tip" role="status"></p>
      <div data-classroom="device-failure"></div>
      ${control('sound', '点击播放声音', { variant: 'primary', icon: 'volume', attrs: { hidden: true } })}
    </div>
    ${teaching && html`<div class="classroom-tools" data-classroom="tools" role="toolbar" aria-label="批注工具" hidden></div>`}
    <header class="classroom-head">
      ${control('gallery', count, { variant: 'secondary', icon: 'management', disabled: true })}
      ${control('microphone', '打开麦克风', { icon: 'microphone-off', disabled: true })}
      ${control('camera', '打开摄像头', { icon: 'video-off', disabled: true })}
      ${teaching ? teacherControls() : studentControls()}
      ${control('close', teaching ? '下课' : '离开', { variant: 'danger', icon: 'hang-up' })}
    </header>`;
}

function teacherControls() {
  const recordHint = { title: '保存带背画面、批注和课堂声音' };
  return html`<span class="classroom-divider"></span>
    ${control('ink', '批注', { icon: 'edit', disabled: true })}
    ${control('text', '文本', { icon: 'text', disabled: true })}
    ${control('record', '录屏', { icon: 'record', disabled: true, attrs: recordHint })}
    <span class="classroom-recording" data-classroom="recording"></span><span class="grow"></span>
    ${control('fold', '收起视频', { icon: 'sidebar' })}`;
}

function studentControls() {
  return html`<span class="grow"></span>
    ${control('rotate', '横屏', { icon: 'phone' })} ${control('fullscreen', '全屏观看', { icon: 'expand' })}`;
}

function stageMarkup() {
  return html`<div class="classroom-stage" data-classroom="stage" data-shows="waiting">
    <video data-classroom="live" autoplay muted playsinline aria-label="老师的带背画面"></video>
    <canvas data-classroom="still"></canvas>
    <img data-classroom="snapshot" alt="老师的带背画面" draggable="false" />
    ${emptyState('等待老师开始带背', { icon: 'screen' })}
  </div>`;
}
