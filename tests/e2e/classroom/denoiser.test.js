import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchApp } from '../support/index.js';

/** Runs in the page: three seconds of a low rumble through the worklet. Levels are of the last second. */
async function denoise(binaryAddress) {
  const rate = 48_000;
  const context = new OfflineAudioContext(1, 3 * rate, rate);
  await context.audioWorklet.addModule('/classroom-denoiser.js');
  const wasmBinary = await (await fetch(binaryAddress)).arrayBuffer();
  const denoiser = new AudioWorkletNode(context, 'classroom-denoiser', { processorOptions: { wasmBinary } });
  const report = await new Promise((resolve) => (denoiser.port.onmessage = ({ data }) => resolve(data)));

  const buffer = context.createBuffer(1, context.length, rate);
  const noise = buffer.getChannelData(0);
  for (let at = 1, seed = 1; at < noise.length; at++) {
    seed = (seed * 16_807) % 2_147_483_647;
    noise[at] = 0.9 * noise[at - 1] + 0.02 * (seed / 2_147_483_647 - 0.5);
  }
  const source = new AudioBufferSourceNode(context, { buffer });
  source.connect(denoiser).connect(context.destination);
  source.start();
  const cleaned = (await context.startRendering()).getChannelData(0);
  const level = (samples) => Math.sqrt(samples.slice(-rate).reduce((sum, one) => sum + one * one, 0) / rate);
  return { report, before: level(noise), after: level(cleaned) };
}

test('the denoiser reports ready and lowers noise, or says that it cannot work', async (t) => {
  const { page } = await launchApp(t, { services: false });
  const { report, before, after } = await page.evaluate(denoise, '/vendor/rnnoise/rnnoise.wasm');
  t.diagnostic(`noise lowered by ${(20 * Math.log10(before / after)).toFixed(1)} dB`);
  assert.equal(report, 'ready');
  assert.ok(after > 0 && after < before / 3, `from ${before} to ${after}`);
  assert.equal((await page.evaluate(denoise, '/brand-mark.svg')).report, 'unavailable');
});
