import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { test } from 'node:test';
import { startServices } from '../../services/process.js';
import { ROOM_SECRET, setRoomServer, verifyRoomToken } from '../../services/room-server.js';

test('room tokens fix who teaches, and the secret that signs them is nowhere to be read', async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const teacher = await services.createUser({ role: 'teacher', displayName: '王老师' });
  const student = await services.createUser({ teacher });
  const act = (user, data) =>
    services.call('/functions/v1/word-coaching', { user, body: { action: 'classroom', data } });

  await assert.rejects(setRoomServer(services, 'ws://rooms.example'), /wss:/);
  const { stdout, stderr } = await setRoomServer(services, 'wss://rooms.example');
  const { classId } = await act(teacher, { action: 'start', students: [student.id] });

  for (const [user, teaching] of [
    [teacher, true],
    [student, false],
  ]) {
    const answer = await act(user, { action: 'connect', classId });
    const { sub, name, metadata, video } = await verifyRoomToken(answer.token);
    assert.deepEqual([answer.url, answer.teaching], ['wss://rooms.example', teaching]);
    assert.deepEqual([sub, name, JSON.parse(metadata)], [user.id, user.displayName, { teacher: teaching }]);
    assert.deepEqual([video.room, video.roomJoin], [`lesson-${classId}`, true]);
    assert.equal(video.canUpdateOwnMetadata, false);
    assert.equal(video.canPublishData, teaching);
    assert.equal(video.canPublishSources.includes('screen_share'), teaching);
  }

  const stored = (await readdir(services.dataDirectory)).filter((name) => name.startsWith('services.sqlite'));
  const files = await Promise.all(stored.map((name) => readFile(`${services.dataDirectory}/${name}`)));
  for (const text of [stdout, stderr, services.log, ...files]) assert.ok(!text.includes(ROOM_SECRET));
});
