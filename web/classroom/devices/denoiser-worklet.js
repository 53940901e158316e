// Runs on the audio thread.
import createRnnoise from '@jitsi/rnnoise-wasm/dist/rnnoise.js';

/** @import { Rnnoise } from '@jitsi/rnnoise-wasm/dist/rnnoise.js' */

const FRAME_SAMPLES = 480;
/** RNNoise takes its samples in the range of 16-bit integers. */
const SAMPLE_SCALE = 32768;

class Denoiser extends AudioWorkletProcessor {
  /** @type {{ library: Rnnoise, state: number, frameAddress: number } | null} */
  #engine = null;
  #filled = 0;

  /** @param {{ processorOptions: { wasmBinary: ArrayBuffer } }} options */
  constructor({ processorOptions }) {
    super();
    this.#load(processorOptions.wasmBinary).then(
      () => this.port.postMessage('ready'),
      () => this.port.postMessage('unavailable'),
    );
  }

  /** @param {ArrayBuffer} wasmBinary */
  async #load(wasmBinary) {
    const library = await createRnnoise({ wasmBinary });
    const state = library._rnnoise_create();
    const frameAddress = library._malloc(FRAME_SAMPLES * Float32Array.BYTES_PER_ELEMENT);
    if (!state || !frameAddress) throw new Error('Out of memory');
    const first = frameAddress / Float32Array.BYTES_PER_ELEMENT;
    library.HEAPF32.fill(0, first, first + FRAME_SAMPLES);
    this.#engine = { library, state, frameAddress };
  }

  /**
   * Each new sample takes the place of a cleaned one of the frame before, so the delay is always one frame,
   * whatever the size of a block.
   * @param {Float32Array[][]} inputs
   * @param {Float32Array[][]} outputs
   */
  process([[input]], [[output]]) {
    if (!this.#engine) return true;
    const { library, state, frameAddress } = this.#engine;
    const first = frameAddress / Float32Array.BYTES_PER_ELEMENT;
    for (let at = 0; at < output.length; at++) {
      output[at] = library.HEAPF32[first + this.#filled] / SAMPLE_SCALE;
      library.HEAPF32[first + this.#filled] = (input?.[at] ?? 0) * SAMPLE_SCALE;
      this.#filled = (this.#filled + 1) % FRAME_SAMPLES;
      if (this.#filled === 0) library._rnnoise_process_frame(state, frameAddress, frameAddress);
    }
    return true;
  }
}

registerProcessor('classroom-denoiser', Denoiser);
