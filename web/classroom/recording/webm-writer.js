import { createAudioTimeline } from './audio-timeline.js';
import { AUDIO_BITRATE, CHANNELS, FRAME_RATE, SAMPLE_RATE, VIDEO_BITRATE } from './format.js';

/** @import { Writer, WriterInputs } from './format.js' */

const FILE_CHUNK_BYTES = 2 * 1024 * 1024;
const MAX_QUEUED_FRAMES = 2;
const MAX_QUEUED_PACKETS = 35;
const MIN_FRAME_SPACING_US = 48_000;
const FRAME_DURATION_US = 50_000;
const KEY_FRAME_SPACING_US = 2_000_000;

const SOUND = { numberOfChannels: CHANNELS, sampleRate: SAMPLE_RATE };
const AUDIO_CONFIG = { codec: 'opus', ...SOUND, bitrate: AUDIO_BITRATE };
const NEEDED = ['VideoEncoder', 'AudioEncoder', 'VideoFrame', 'AudioData'];

/**
 * Writes VP8 and Opus with the engine's encoders. Unlike the media recorder's, this file has a length and can
 * be sought in. Null where the engine lacks something.
 * @param {WriterInputs} inputs
 * @returns {Promise<Writer | null>}
 */
export async function createWebmWriter({ surface, sound, onError }) {
  const { WebMMuxer: library, MediaStreamTrackProcessor: TrackProcessor } = globalThis;
  if (!library || !TrackProcessor || !(await canEncode(surface.canvas))) return null;

  const { muxer, written } = createMuxer(library, surface.canvas);
  const reader = new TrackProcessor({ track: sound.getAudioTracks()[0] }).readable.getReader();
  /** @type {(write: () => void) => void} */
  const guarded = (write) => {
    try {
      write();
    } catch (error) {
      onError(error);
    }
  };
  const video = new VideoEncoder({
    output: (chunk, meta) => guarded(() => muxer.addVideoChunk(chunk, meta)),
    error: onError,
  });
  const audio = new AudioEncoder({
    output: (chunk, meta) =>
      guarded(() => muxer.addAudioChunk(chunk, meta, timeline.fileTimeOf(chunk.timestamp))),
    error: onError,
  });
  video.configure(videoConfig(surface.canvas));
  audio.configure(AUDIO_CONFIG);

  const timeline = createAudioTimeline((data, timestamp) => {
    const numberOfFrames = data.length / CHANNELS;
    encodeAndClose(audio, new AudioData({ ...SOUND, format: 'f32-planar', numberOfFrames, timestamp, data }));
  });
  // Not the audio clock: an input that stalls must not hold the picture up.
  const startedAt = performance.now();
  const now = () => Math.round((performance.now() - startedAt) * 1000);
  let frameTime = -1;
  let keyFrameTime = -Infinity;

  async function readSound() {
    for (let next = await reader.read(); !next.done; next = await reader.read()) {
      if (audio.encodeQueueSize <= MAX_QUEUED_PACKETS) timeline.add(stereoPlanes(next.value), now());
      next.value.close();
    }
  }

  function encodeFrame() {
    frameTime = frameTime < 0 ? 0 : Math.max(frameTime + 1, now());
    const keyFrame = frameTime - keyFrameTime >= KEY_FRAME_SPACING_US;
    if (keyFrame) keyFrameTime = frameTime;
    surface.drawIfStale();
    const frame = new VideoFrame(surface.canvas, { timestamp: frameTime, duration: FRAME_DURATION_US });
    encodeAndClose(video, frame, { keyFrame });
    timeline.keepUpWith(frameTime);
  }

  function paint(forced = false) {
    const isDue = video.encodeQueueSize <= MAX_QUEUED_FRAMES && now() - frameTime >= MIN_FRAME_SPACING_US;
    if (forced || isDue) guarded(encodeFrame);
  }

  async function finish() {
    try {
      paint(true);
      await reader.cancel().catch(onError);
      guarded(() => timeline.fillTo(frameTime));
      await Promise.all([video, audio].map((encoder) => encoder.flush().catch(onError)));
      guarded(() => muxer.finalize());
      return written();
    } finally {
      for (const encoder of [video, audio]) if (encoder.state !== 'closed') encoder.close();
    }
  }

  readSound().catch(onError);
  return { paint, finish };
}

/**
 * @param {{ width: number, height: number }} size
 * @returns {VideoEncoderConfig}
 */
function videoConfig({ width, height }) {
  return {
    codec: 'vp8',
    width,
    height,
    framerate: FRAME_RATE,
    bitrate: VIDEO_BITRATE,
    latencyMode: 'realtime',
    hardwareAcceleration: 'prefer-software',
  };
}

/** @param {{ width: number, height: number }} size */
async function canEncode(size) {
  if (!NEEDED.every((name) => name in globalThis)) return false;
  const answers = await Promise.all([
    VideoEncoder.isConfigSupported(videoConfig(size)),
    AudioEncoder.isConfigSupported(AUDIO_CONFIG),
  ]);
  return answers.every(({ supported }) => supported);
}

/**
 * The file grows as a blob, which the engine may page to the disk: an hour does not fit one buffer.
 * @param {NonNullable<typeof WebMMuxer>} library
 * @param {{ width: number, height: number }} size
 */
function createMuxer({ Muxer, StreamTarget }, { width, height }) {
  let file = new Blob();
  const target = new StreamTarget({
    chunked: true,
    chunkSize: FILE_CHUNK_BYTES,
    onData: (data, position) => (file = overwritten(file, new Uint8Array(data), position)),
  });
  const muxer = new Muxer({
    target,
    firstTimestampBehavior: 'permissive',
    video: { codec: 'V_VP8', width, height, frameRate: FRAME_RATE },
    audio: { codec: 'A_OPUS', ...SOUND },
  });
  return { muxer, written: () => file };
}

/**
 * The muxer goes back to fill in sizes, the seek table and the length.
 * @param {Blob} file
 * @param {Uint8Array<ArrayBuffer>} data
 * @param {number} position
 */
export function overwritten(file, data, position) {
  const gap = new Uint8Array(Math.max(0, position - file.size));
  return new Blob([file.slice(0, position), gap, data, file.slice(position + data.length)], {
    type: 'video/webm',
  });
}

/**
 * @template {{ close: () => void }} Media
 * @param {{ encode: (media: Media, options?: VideoEncoderEncodeOptions) => void }} encoder
 * @param {Media} media
 * @param {VideoEncoderEncodeOptions} [options]
 */
function encodeAndClose(encoder, media, options) {
  try {
    encoder.encode(media, options);
  } finally {
    media.close();
  }
}

/** @param {AudioData} data */
function stereoPlanes(data) {
  const frames = data.numberOfFrames;
  const planes = new Float32Array(frames * CHANNELS);
  for (let channel = 0; channel < CHANNELS; channel++) {
    const planeIndex = Math.min(channel, data.numberOfChannels - 1);
    data.copyTo(planes.subarray(channel * frames, (channel + 1) * frames), {
      planeIndex,
      format: 'f32-planar',
    });
  }
  return planes;
}
