import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { setImmediate as settle } from 'node:timers/promises';
import { startHeartbeat } from '../../../web/classroom/heartbeat.js';
import { attendance, lessonPeriod } from '../../../web/classroom/history.js';
import { createSnapshotAssembler, snapshotPackets } from '../../../web/classroom/room/packets.js';
import { isTeacher } from '../../../web/classroom/room/participants.js';

const IMAGE = new Uint8Array(randomBytes(25_000));
const [FIRST, SECOND, THIRD] = snapshotPackets(IMAGE, 0x01020304);

/** A packet may come with its own sender, as `[packet, sender]`. */
async function imagesFrom(packets) {
  const assembler = createSnapshotAssembler();
  const files = packets.flatMap((one) => assembler.accept(...(Array.isArray(one) ? one : [one, 't'])) ?? []);
  return Promise.all(files.map(async (file) => new Uint8Array(await file.arrayBuffer())));
}

function packetOf(index, count, bytes) {
  return Uint8Array.of(1, 2, 3, 4, index, count, ...new Uint8Array(bytes));
}

test('a snapshot travels in numbered chunks, unless it is too large', () => {
  assert.deepEqual([...THIRD.subarray(0, 6)], [1, 2, 3, 4, 2, 3]);
  assert.deepEqual([FIRST.length, THIRD.length], [12_006, 1006]);
  assert.equal(snapshotPackets(new Uint8Array(384_000), 1).length, 32);
  assert.deepEqual(snapshotPackets(new Uint8Array(384_001), 1), []);
});

test('only a whole snapshot, in order and from one sender, is rebuilt', async () => {
  const [, ofAnother] = snapshotPackets(new Uint8Array(25_000), 7);
  const noise = [
    packetOf(0, 1, 0),
    packetOf(0, 1, 12_001),
    packetOf(0, 0, 1),
    packetOf(0, 33, 1),
    packetOf(3, 3, 1),
  ];
  const cases = [
    ['in order', [FIRST, SECOND, THIRD], [IMAGE]],
    ['malformed packets in between', [FIRST, ...noise, SECOND, THIRD], [IMAGE]],
    ['a chunk of another snapshot in between', [FIRST, ofAnother, SECOND, THIRD], [IMAGE]],
    ['begun again', [FIRST, SECOND, FIRST, SECOND, THIRD], [IMAGE]],
    ['out of order', [FIRST, THIRD, SECOND, THIRD], []],
    ['without its beginning', [SECOND, THIRD], []],
    ['continued by somebody else', [FIRST, [SECOND, 'other'], [THIRD, 'other']], []],
  ];
  for (const [name, packets, images] of cases) assert.deepEqual(await imagesFrom(packets), images, name);
});

test('only metadata that says so marks the teacher', () => {
  const all = ['{"teacher":true}', '{"teacher":"true"}', '{"teacher":false}', 'null', '{', '', undefined];
  assert.deepEqual(
    all.filter((metadata) => isTeacher({ metadata })),
    ['{"teacher":true}'],
  );
});

test('the heartbeat rides out a short outage, but not a long one or a refusal', async (t) => {
  t.mock.timers.enable({ apis: ['setInterval', 'Date'] });
  const [ok, down, over] = [null, new TypeError('offline'), { status: 403 }];
  const cases = [
    [[down, ok, ok], 'joined tip joined check'],
    [[ok, down, down, ok, down], 'joined check check check check'],
    [[ok, down, down, down], 'joined check check check lost'],
    [[ok, over], 'joined check lost'],
  ];
  for (const [answers, expected] of cases) {
    const seen = [];
    const closing = new AbortController();
    const call = async (action) => {
      seen.push(action);
      const failure = answers.shift();
      if (failure) throw failure;
    };
    const run = { teaching: false, call, isLive: () => true, signal: closing.signal };
    startHeartbeat(run, { onLost: () => seen.push('lost'), tip: () => seen.push('tip') });
    for (await settle(); answers.length > 0; await settle()) t.mock.timers.tick(45_000);
    closing.abort();
    assert.equal(seen.join(' '), expected);
  }
});

test('a history row says when the lesson was and who came', () => {
  const startedAt = '2025-03-01T23:05:00';
  assert.equal(lessonPeriod({ startedAt, endedAt: '2025-03-01T23:50:00' }), '2025/03/01 23:05-23:50');
  assert.equal(
    lessonPeriod({ startedAt, endedAt: '2025-03-02T00:10:00' }),
    '2025/03/01 23:05-2025/03/02 00:10',
  );
  assert.equal(lessonPeriod({ joinedAt: startedAt, active: true }), '2025/03/01 23:05');
  const rows = [{ attendeeNames: ['小羽', '小澜'] }, { attendeeNames: [] }, { attended: 0 }, { attended: 2 }];
  assert.deepEqual(rows.map(attendance), ['小羽、小澜到课', '无人到课', '无人到课', '到课名单暂不可用']);
});
