/** @import { RemoteTrackPublication, Track, TrackPublication } from 'livekit-client' */

const REPAIR_PAUSE_MS = 1800;
const REATTACH_AFTER_MS = 4500;

/**
 * A video element that shows one publication, knows whether pictures really arrive, and mends what it can.
 * @param {HTMLVideoElement} video
 * @param {object} options
 * @param {number} options.staleMs how long a picture may stand before it no longer counts as live
 * @param {(showing: boolean) => void} options.onChange
 * @param {() => boolean} [options.hasContent]
 * @param {(stuckMs: number) => boolean} [options.onStuck] true starts the count again, with a new attachment
 */
export function createVideoSlot(video, { staleMs, onChange, hasContent = () => true, onStuck }) {
  /** @type {TrackPublication | undefined} */
  let publication;
  /** @type {Track | undefined} */
  let track;
  let progress = 0;
  let advancedAt = -Infinity;
  let watchedSince = 0;
  let repairedAt = -Infinity;

  const stuckFor = () => performance.now() - Math.max(advancedAt, watchedSince);

  /** @param {TrackPublication | undefined} next */
  function show(next) {
    publication = next;
    if (next?.track !== track) {
      track?.detach(video);
      track = next?.track;
      attach();
      advancedAt = -Infinity;
      watchedSince = performance.now();
    }
    judge();
  }

  function attach() {
    track?.detach(video);
    track?.attach(video);
    progress = 0;
  }

  function judge() {
    const position = video.getVideoPlaybackQuality().totalVideoFrames || video.currentTime;
    if (position > progress) advancedAt = performance.now();
    progress = position;
    const playing = track && !publication?.isMuted && video.srcObject && !video.paused;
    const moving = video.videoWidth > 0 && performance.now() - advancedAt <= staleMs;
    const showing = Boolean(playing) && moving && hasContent();
    onChange(showing);
    return showing;
  }

  function inspect() {
    if (judge() || !track || publication?.isMuted) return;
    if (onStuck?.(stuckFor())) {
      watchedSince = performance.now();
      attach();
    } else if (performance.now() - repairedAt >= REPAIR_PAUSE_MS) {
      repair();
    }
  }

  function repair() {
    if (!track) return;
    repairedAt = performance.now();
    // A new attachment counts its first picture as progress, which would hide a stall from its watcher.
    if (!video.srcObject || (!onStuck && stuckFor() > REATTACH_AFTER_MS)) attach();
    if (!track.isLocal) /** @type {RemoteTrackPublication} */ (publication).setEnabled(true);
    // Refused or interrupted playback is found by the next inspection.
    video.play().catch(() => {});
  }

  video.addEventListener('timeupdate', judge);
  return { show, inspect, repair };
}
