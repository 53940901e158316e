import { CHANNELS, SAMPLE_RATE } from './format.js';

// Times are microseconds since the recording started.
const SILENT_FRAMES = 960;
const SILENT_PACKET_US = 20_000;
const MAX_LEAD_US = 150_000;
const MAX_GAP_US = 80_000;
const MAX_LAG_US = 250_000;
const MAX_FILL_US = 2_000_000;

/**
 * Keeps the sound in step with the picture, whatever the audio input does: late sound is preceded by silence,
 * early sound is dropped, and a long gap is jumped over.
 * @param {(planes: Float32Array<ArrayBuffer>, timestamp: number) => void} encode its timestamps never jump
 */
export function createAudioTimeline(encode) {
  const silence = new Float32Array(SILENT_FRAMES * CHANNELS);
  let encodedFrames = 0;
  /** @type {{ at: number, skipped: number }[]} Latest first: from this encoder time on, so much is left out. */
  const jumps = [{ at: -Infinity, skipped: 0 }];

  const encoderTime = () => durationOf(encodedFrames);
  const end = () => encoderTime() + jumps[0].skipped;

  /** @param {Float32Array<ArrayBuffer>} planes */
  function append(planes) {
    encode(planes, encoderTime());
    encodedFrames += planes.length / CHANNELS;
  }

  /** @param {number} target */
  function fillTo(target) {
    const excess = target - end() - MAX_FILL_US;
    if (excess > 0) jumps.unshift({ at: encoderTime(), skipped: jumps[0].skipped + excess });
    while (end() + SILENT_PACKET_US <= target) append(silence);
  }

  append(silence);
  return {
    fillTo,
    /**
     * @param {Float32Array<ArrayBuffer>} planes sound that has just ended
     * @param {number} now
     */
    add(planes, now) {
      const began = now - durationOf(planes.length / CHANNELS);
      if (end() - began > MAX_LEAD_US) return;
      if (began - end() > MAX_GAP_US) fillTo(began);
      append(planes);
    },
    /** @param {number} frameTime The muxer holds a frame back until the sound has reached it. */
    keepUpWith(frameTime) {
      if (frameTime - end() > MAX_LAG_US) fillTo(frameTime - MAX_GAP_US);
    },
    /**
     * Where an encoded packet belongs in the file. The encoder counts samples and would hide a jump.
     * @param {number} timestamp
     */
    fileTimeOf(timestamp) {
      return timestamp + (jumps.find(({ at }) => at <= timestamp)?.skipped ?? 0);
    },
  };
}

/** @param {number} frames */
function durationOf(frames) {
  return Math.round((frames * 1_000_000) / SAMPLE_RATE);
}
