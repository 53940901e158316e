import { createRequestCounter } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';
import { createSurface, resize, videoTrackOf } from '../canvas.js';
import { SCREEN_SHARE } from '../room/participants.js';
import { createTimer, every, oncePerFrame } from '../timers.js';
import { createAnnotations } from './annotations.js';
import { createCaptureSchedule, renderCard } from './card-capture.js';
import { createSnapshotSender } from './snapshots.js';

/** @import { Box } from './anchors.js' */
/** @import { Card } from './annotations.js' */

const CARD = '.study-screen > .item-study, .study-screen > .study-question';
/** @type {Card} */
const NO_CARD = { element: null, key: '', tab: '' };
const FIRST_SIZE = { width: 780, height: 1280 };
const VIDEO = { maxBitrate: 1_700_000, maxFramerate: 20 };
const COMPOSE_PAUSE_MS = 50;
const KEEP_ALIVE_MS = 650;
const SNAPSHOT_AFTER_MS = 180;
const SNAPSHOT_DURING_STROKE_MS = 550;
const SNAPSHOT_EVERY_MS = 6000;

/**
 * Shares the study card that the teacher is on, and nothing around it, with the ink on top. Ends with the signal.
 * @param {object} options
 * @param {HTMLElement} options.studyRoot
 * @param {() => string} options.studyKey empty while there is nothing that the class may see
 * @param {LessonRun['dialog']} options.dialog
 * @param {import('livekit-client').Room} options.room
 * @param {(text: string) => void} options.tip
 * @param {() => void} options.onPaint there is something new for the recorder
 * @param {AbortSignal} options.signal
 */
export function shareStudy({ studyRoot, studyKey, dialog, room, tip, onPaint, signal }) {
  const composite = createSurface(FIRST_SIZE.width, FIRST_SIZE.height, { alpha: false });
  const draftSurface = createSurface(2, 2);
  const { canvas } = composite;
  let card = NO_CARD;
  /** @type {HTMLCanvasElement | null} Without one the composite keeps what it showed last. */
  let picture = null;
  let composedAt = -Infinity;

  const snapshot = createSnapshotSender(room, canvas, () => picture !== null && !signal.aborted);
  const snapshotTimer = createTimer(snapshot, signal);
  const composeTimer = createTimer(compose, signal);
  const annotations = createAnnotations(dialog, {
    onInk: composeSoon,
    onRest: () => captures.resume(),
    onDraft: onPaint,
    signal,
  });
  const captures = createCaptureSchedule({ capture, isDrawing: annotations.isDrawing, signal });
  const refreshes = createRequestCounter();
  let isSameView = refreshes.begin();

  /** @returns {Card} */
  function findCard() {
    const key = studyKey();
    const element = key && studyRoot.querySelector(CARD);
    if (!(element instanceof HTMLElement) || !element.offsetWidth || !element.offsetHeight) return NO_CARD;
    return { element, key, tab: element.dataset.activeTab ?? '' };
  }

  const refresh = oncePerFrame(() => {
    const before = card;
    card = findCard();
    if (card.element !== before.element || card.key !== before.key || card.tab !== before.tab) {
      annotations.turnTo(card, before);
      picture = null;
    }
    isSameView = refreshes.begin();
    annotations.cover(card.element);
    if (card.element) captures.request();
  }, signal);

  async function capture() {
    const [{ element }, isCurrent] = [card, isSameView];
    if (!element?.isConnected) return;
    try {
      const rendered = await renderCard(element);
      if (!isCurrent()) return;
      picture = rendered;
      composeSoon();
    } catch (error) {
      warn('The card was not captured')(error);
      if (isCurrent()) tip('带背画面同步失败，请切换词条重试');
    }
  }

  /**
   * @param {CanvasRenderingContext2D} target
   * @param {{ withDraft: boolean }} options
   */
  function drawCard(target, options) {
    if (!picture) return false;
    resize(target.canvas, annotations.canvas);
    target.drawImage(picture, 0, 0, target.canvas.width, target.canvas.height);
    annotations.drawOn(target, options);
    return true;
  }

  function composeSoon() {
    composeTimer.start(Math.max(0, composedAt + COMPOSE_PAUSE_MS - performance.now()));
  }

  function compose() {
    if (!drawCard(composite, { withDraft: false })) return;
    composedAt = performance.now();
    onPaint();
    snapshotTimer.start(annotations.isDrawing() ? SNAPSHOT_DURING_STROKE_MS : SNAPSHOT_AFTER_MS);
  }

  /**
   * The recording shows a text as it is being typed.
   * @param {CanvasRenderingContext2D} target
   * @param {Box} box
   */
  function drawRecording(target, { left, top, width, height }) {
    const showsDraft = annotations.isEditing() && drawCard(draftSurface, { withDraft: true });
    target.drawImage(showsDraft ? draftSurface.canvas : canvas, left, top, width, height);
  }

  publishVideo(room, canvas, signal);
  // A canvas at rest gives no frames, and somebody who joins late needs one.
  every(KEEP_ALIVE_MS, () => drawCard(composite, { withDraft: false }), signal);
  every(SNAPSHOT_EVERY_MS, snapshot, signal);
  watchLayout(studyRoot, refresh, signal);
  refresh();

  return { canvas, refresh, snapshot, drawRecording, putToolsAway: annotations.putToolsAway };
}

/**
 * @param {import('livekit-client').Room} room
 * @param {HTMLCanvasElement} canvas
 * @param {AbortSignal} signal
 */
function publishVideo(room, canvas, signal) {
  const track = videoTrackOf(canvas, VIDEO.maxFramerate);
  signal.addEventListener('abort', () => track.stop());
  room.localParticipant
    .publishTrack(track, { source: SCREEN_SHARE, simulcast: false, screenShareEncoding: VIDEO })
    .catch(warn('The card is shared by snapshots only'));
}

/**
 * Reports whatever may have changed the card's content, look or place.
 * @param {HTMLElement} root
 * @param {() => void} onChange
 * @param {AbortSignal} signal
 */
function watchLayout(root, onChange, signal) {
  const changes = new MutationObserver(onChange);
  changes.observe(root, { subtree: true, childList: true, characterData: true, attributes: true });
  changes.observe(document.documentElement, { attributes: true });
  const sizes = new ResizeObserver(onChange);
  sizes.observe(root);
  root.addEventListener('scroll', onChange, { capture: true, signal });
  for (const type of ['scroll', 'resize']) window.addEventListener(type, onChange, { signal });
  signal.addEventListener('abort', () => {
    changes.disconnect();
    sizes.disconnect();
  });
}
