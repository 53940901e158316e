import { delay } from '../../lib/async.js';
import { warn } from '../../lib/errors.js';

/** The only rate that RNNoise is trained for. */
const SAMPLE_RATE = 48_000;
const RUMBLE_FILTER = /** @type {const} */ ({ type: 'highpass', frequency: 85, Q: Math.SQRT1_2 });
const COMPRESSION = { threshold: -16, knee: 12, ratio: 3 };
const MONO = /** @type {const} */ ({ channelCount: 1, channelCountMode: 'explicit' });
/** A context that is not allowed to start never says so. */
const START_WAIT_MS = 1000;

/** @type {Promise<ArrayBuffer> | undefined} */
let denoiserBinary;

export function createVoiceContext() {
  const context = contextAt(SAMPLE_RATE);
  context.resume().catch(warn('The voice chain did not start'));
  return context;
}

/** @param {number} sampleRate */
function contextAt(sampleRate) {
  try {
    return new AudioContext({ sampleRate });
  } catch {
    return new AudioContext();
  }
}

/**
 * Filter, denoiser, compressor. The voice flows at once; the denoiser steps in when it is ready.
 * @param {AudioContext} context
 * @param {MediaStreamTrack} input
 */
export async function voiceChain(context, input) {
  await Promise.race([context.resume().catch(() => {}), delay(START_WAIT_MS)]);
  if (context.state !== 'running') return input;

  const filter = new BiquadFilterNode(context, RUMBLE_FILTER);
  const compressor = new DynamicsCompressorNode(context, COMPRESSION);
  const output = new MediaStreamAudioDestinationNode(context, MONO);
  context.createMediaStreamSource(new MediaStream([input])).connect(filter);
  filter.connect(compressor).connect(output);
  if (context.sampleRate === SAMPLE_RATE && context.audioWorklet) {
    insertDenoiser(context, filter, compressor).catch(warn('The microphone has no denoiser'));
  }
  return output.stream.getAudioTracks()[0];
}

/**
 * @param {AudioContext} context
 * @param {AudioNode} before
 * @param {AudioNode} after
 */
async function insertDenoiser(context, before, after) {
  const [wasmBinary] = await Promise.all([
    (denoiserBinary ??= fetchDenoiserBinary()),
    context.audioWorklet.addModule('/classroom-denoiser.js'),
  ]);
  const denoiser = new AudioWorkletNode(context, 'classroom-denoiser', {
    ...MONO,
    outputChannelCount: [1],
    processorOptions: { wasmBinary },
  });
  denoiser.port.onmessage = ({ data }) => {
    if (data !== 'ready') return;
    before.disconnect();
    before.connect(denoiser).connect(after);
  };
  denoiser.onprocessorerror = () => {
    before.disconnect();
    denoiser.disconnect();
    before.connect(after);
  };
}

async function fetchDenoiserBinary() {
  try {
    const response = await fetch('/vendor/rnnoise/rnnoise.wasm');
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return await response.arrayBuffer();
  } catch (error) {
    denoiserBinary = undefined;
    throw error;
  }
}
