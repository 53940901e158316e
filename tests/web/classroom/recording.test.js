import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAudioTimeline } from '../../../web/classroom/recording/audio-timeline.js';
import { recordingName } from '../../../web/classroom/recording/saving.js';
import { overwritten } from '../../../web/classroom/recording/webm-writer.js';

const MS = 1000;
const VOICE_20_MS = new Float32Array(2 * 960).fill(0.5);

/** Each packet as "voice@40" or "silence@0", in milliseconds of the file. */
function packetsAfter(act) {
  const encoded = [];
  const timeline = createAudioTimeline((planes, timestamp) => encoded.push([planes[0], timestamp]));
  act(timeline);
  return encoded.map(([level, at]) => `${level ? 'voice' : 'silence'}@${timeline.fileTimeOf(at) / MS}`);
}

test('sound is laid end to end: jitter is absorbed, a gap is filled, a surplus is dropped', () => {
  const heardAt = (...times) =>
    packetsAfter((timeline) => times.forEach((at) => timeline.add(VOICE_20_MS, at * MS)));
  assert.deepEqual(heardAt(90, 95), ['silence@0', 'voice@20', 'voice@40']);
  assert.deepEqual(heardAt(140).slice(-3), ['silence@80', 'silence@100', 'voice@120']);
  assert.equal(heardAt(...Array(30).fill(20)).at(-1), 'voice@140');
});

test('after a minute without a tick, only the last two seconds are filled and the sound stays in step', () => {
  const packets = packetsAfter((timeline) => {
    timeline.keepUpWith(60_080 * MS);
    timeline.add(VOICE_20_MS, 60_090 * MS);
  });
  assert.deepEqual(packets.slice(0, 2), ['silence@0', 'silence@58000']);
  assert.deepEqual(packets.slice(-2), ['silence@59980', 'voice@60000']);
  assert.equal(packets.length, 102);
});

test('a range lands at its offset, over or beyond what the file has', async () => {
  let file = new Blob();
  for (const [text, position] of [
    ['tail', 6],
    ['head--', 0],
    ['XY', 5],
  ]) {
    file = overwritten(file, new TextEncoder().encode(text), position);
  }
  assert.equal(await file.text(), 'head-XYail');
});

test('a recording is named after its local start', () => {
  const start = new Date(2025, 2, 1, 10, 4, 5, 7);
  assert.equal(recordingName(start, 'video/webm'), '澜羽带背-20250301100405-007.webm');
  assert.equal(recordingName(start, 'video/mp4;codecs=avc1'), '澜羽带背-20250301100405-007.mp4');
});
