import { createRequestCounter } from '../../lib/async.js';
import { contextOf, createSurface, resize } from '../canvas.js';
import { createSnapshotAssembler } from './packets.js';
import { isTeacher, SCREEN_SHARE } from './participants.js';
import { createVideoSlot } from './video-slot.js';

const STALE_MS = 1850;
const STILL_PAUSE_MS = 350;
const STILL_LONG_SIDE = 1200;
const SAMPLE = { width: 12, height: 8 };
/** Red, green and blue together. A decoder that has lost its key frame shows nothing brighter. */
const BLANK_BRIGHTNESS = 72;

/**
 * The teacher's card as a student sees it: the live video while that works, else the last picture there was.
 * @param {LessonRun} run
 * @param {import('livekit-client').Room} room
 */
export function createStudentStage({ dialog, signal }, room) {
  const stage = dialog.part('stage');
  const live = /** @type {HTMLVideoElement} */ (dialog.part('live'));
  const snapshot = /** @type {HTMLImageElement} */ (dialog.part('snapshot'));
  const still = contextOf(dialog.part('still'));
  const sample = createSurface(SAMPLE.width, SAMPLE.height, { willReadFrequently: true });
  const assembler = createSnapshotAssembler();
  const decodes = createRequestCounter();
  const video = createVideoSlot(live, { staleMs: STALE_MS, hasContent, onChange: showLive });

  /** @type {'waiting' | 'snapshot' | 'still'} */
  let lastPicture = 'waiting';
  let stillTakenAt = -Infinity;
  let stillFrame = 0;

  function hasContent() {
    sample.drawImage(live, 0, 0, SAMPLE.width, SAMPLE.height);
    const { data } = sample.getImageData(0, 0, SAMPLE.width, SAMPLE.height);
    return data.some((red, at) => at % 4 === 0 && red + data[at + 1] + data[at + 2] > BLANK_BRIGHTNESS);
  }

  /** @param {boolean} showing */
  function showLive(showing) {
    if (showing) keepStill();
    stage.dataset.shows = showing ? 'live' : lastPicture;
  }

  /** Only a new frame is kept: a video that has just frozen must not displace a newer snapshot. */
  function keepStill() {
    const frame = live.getVideoPlaybackQuality().totalVideoFrames;
    if (frame === stillFrame || performance.now() - stillTakenAt < STILL_PAUSE_MS) return;
    [stillFrame, stillTakenAt, lastPicture] = [frame, performance.now(), 'still'];
    const scale = Math.min(1, STILL_LONG_SIDE / Math.max(live.videoWidth, live.videoHeight));
    const [width, height] = [live.videoWidth, live.videoHeight].map((side) => Math.round(side * scale));
    resize(still.canvas, { width, height });
    still.drawImage(live, 0, 0, width, height);
  }

  /**
   * @param {Uint8Array} packet
   * @param {string} sender
   */
  async function receive(packet, sender) {
    const file = assembler.accept(packet, sender);
    if (!file) return;
    const isLatest = decodes.begin();
    const address = URL.createObjectURL(file);
    if (!(await isImage(address)) || !isLatest()) return URL.revokeObjectURL(address);
    URL.revokeObjectURL(snapshot.src);
    snapshot.src = address;
    lastPicture = 'snapshot';
    if (stage.dataset.shows !== 'live') showLive(false);
  }

  function sync() {
    const teacher = [...room.remoteParticipants.values()].find(isTeacher);
    video.show(teacher?.getTrackPublication(SCREEN_SHARE));
  }

  function forgetTeacher() {
    assembler.reset();
    decodes.invalidate();
    video.show(undefined);
  }

  signal.addEventListener('abort', () => {
    forgetTeacher();
    URL.revokeObjectURL(snapshot.src);
  });
  return { video, sync, receive, forgetTeacher };
}

/** @param {string} src */
async function isImage(src) {
  try {
    await Object.assign(new Image(), { src }).decode();
    return true;
  } catch {
    return false;
  }
}
