export const FRAME_RATE = 20;
export const VIDEO_BITRATE = 5_500_000;
export const SAMPLE_RATE = 48_000;
export const CHANNELS = 2;
export const AUDIO_BITRATE = 128_000;

/**
 * Turns a surface and a sound into a file.
 * @typedef {object} Writer
 * @property {(forced?: boolean) => void} paint
 * @property {() => Promise<Blob>} finish with whatever was written, also after a failure
 *
 * @typedef {object} WriterInputs
 * @property {ReturnType<typeof import('./surface.js').createRecordingSurface>} surface
 * @property {MediaStream} sound
 * @property {(error: unknown) => void} onError
 */
