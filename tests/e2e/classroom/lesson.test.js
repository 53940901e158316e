import assert from 'node:assert/strict';
import { once } from 'node:events';
import { createServer } from 'node:http';
import { test } from 'node:test';
import { setRoomServer, verifyRoomToken } from '../../services/room-server.js';
import { onCleanup, waitUntil } from '../support/index.js';
import {
  dragOnCard,
  launchTeacher,
  openDetailPage,
  part,
  redPixels,
  startLesson,
  waitUntilEnded,
} from './steps.js';

const FACE = [0, 0, 0.44, 1];
const SIDE = [0.46, 0, 1, 1];

function waitForInk(app, picture, region, expected = true) {
  const matches = async () => (await redPixels(app, part(picture), region)) > 100 === expected;
  return waitUntil(matches, `red ink ${expected ? 'on' : 'off'} the ${picture}`);
}

const waitFor = (app, selector) => waitUntil(() => app.page.$(selector), selector);

test('a student follows the teacher’s card and ink until the teacher ends the lesson', async (t) => {
  const { teacher, pupils, launch } = await launchTeacher(t);
  const student = await launch(pupils[0]);
  await student.clickText('任务');
  await student.clickText('上课');
  await student.waitForToast('老师还没有开课');

  await startLesson(teacher);
  await student.clickText('上课');
  await teacher.waitForText('2 人');
  await student.clickText('打开摄像头');
  await waitFor(teacher, '.classroom-tile.has-video:not(.is-own)');

  // Red notes would show in any picture that they got into.
  await teacher.page.addStyleTag({ content: '.word-note-editor { background: red; min-height: 80px }' });
  await openDetailPage(teacher);
  await teacher.click('[data-item-study-tab="notes"]');
  await waitFor(teacher, '.word-note-editor');
  await teacher.clickText('批注');
  await teacher.clickText('红笔');
  await dragOnCard(teacher, [0.1, 0.15], [0.35, 0.2]);
  for (const picture of ['snapshot', 'live']) {
    await waitForInk(student, picture, FACE);
    assert.equal(await redPixels(student, part(picture), SIDE), 0);
  }
  await waitFor(student, '[data-shows="live"]');
  await teacher.clickText('撤销');
  await waitForInk(student, 'snapshot', FACE, false);

  // A student's end is heard by the teacher, and by a classmate, and neither leaves.
  await student.page.evaluate(() => __room.localParticipant.publishData([1], { topic: 'lesson.end' }));
  await student.page.evaluate(() => __room.data({ metadata: '{"teacher":false}' }, [1], 'lesson.end'));
  for (const app of [teacher, student]) assert.ok(await app.page.$('.classroom'));

  await teacher.clickText('文本');
  await dragOnCard(teacher, [0.1, 0.1], [0.1, 0.1]);
  await teacher.page.keyboard.sendCharacter('重点：记住这个词');
  await teacher.press('Enter');
  await waitForInk(student, 'snapshot', FACE);
  await dragOnCard(teacher, [0.12, 0.12], [0.62, 0.12]);
  await waitForInk(student, 'snapshot', FACE, false);
  await waitForInk(student, 'snapshot', SIDE);

  // Without the video, the student is left with the last picture.
  await teacher.page.evaluate(() =>
    __room.localParticipant.getTrackPublication('screen_share').track.mediaStreamTrack.stop(),
  );
  await teacher.clickText('清空');
  await waitFor(student, '[data-shows="snapshot"]');

  await teacher.clickText('下课');
  await student.waitForToast(/^课堂已结束$/);
  await waitUntilEnded(teacher);
  await student.clickText('上课记录');
  await student.waitForText(/王老师 · 一对一[^]*已结束/);
  await teacher.click('[data-action="exit-study"]');
  await teacher.clickText('记录');
  await teacher.waitForText(/一对一 · 小羽1到课[^]*已结束/);
});

test('a class has at most ten, outlives a refused microphone and a busy camera, and ends when the page goes', async (t) => {
  const { teacher, pupils } = await launchTeacher(t, { students: 11 });
  const names = pupils.slice(0, 10).map(({ displayName }) => displayName);
  await teacher.clickText('视频上课');
  for (const name of names) await teacher.click('#classroomDialog label', name);
  assert.equal((await teacher.page.$$('#classroomDialog input:disabled')).length, 1);
  await teacher.press('Escape');

  await startLesson(teacher, names.slice(0, 2));
  await teacher.waitForText('小班课');
  await teacher.page.evaluate(() => {
    navigator.mediaDevices.getUserMedia = async () => {
      throw new DOMException('Refused', 'NotAllowedError');
    };
  });
  await teacher.clickText('打开麦克风');
  await teacher.waitForText('请在地址栏的网站权限中允许麦克风，再点重试');
  await teacher.waitForText('打开麦克风');
  await teacher.page.evaluate(() => {
    navigator.mediaDevices.getUserMedia = async () => {
      delete navigator.mediaDevices.getUserMedia;
      throw new DOMException('In use', 'NotReadableError');
    };
  });
  await teacher.clickText('打开摄像头');
  await teacher.waitForText('摄像头启动失败，请关闭占用设备的程序或切换设备');
  await teacher.clickText('重试');
  await waitFor(teacher, '.is-own.has-video');

  const unplug = () =>
    teacher.page.evaluate(() =>
      __room.localParticipant
        .getTrackPublication('camera')
        .track.mediaStreamTrack.dispatchEvent(new Event('ended')),
    );
  await unplug();
  await waitFor(teacher, '.is-own.has-video');
  await unplug();
  await teacher.waitForText('摄像头已断开，请重新开启');

  await teacher.page.reload();
  await waitUntilEnded(teacher);
});

test('the real room client is loaded on demand, and a lesson without a room is called off', async (t) => {
  const { teacher } = await launchTeacher(t, { withRooms: false });
  assert.equal(await teacher.page.evaluate(() => 'LivekitClient' in globalThis), false);
  await teacher.clickText('视频上课');
  await teacher.click('#classroomDialog label');
  await teacher.clickText('开始上课（1 人）');
  await teacher.waitForText('视频课堂的服务器尚未配置，请联系管理员');

  const knocks = [];
  const server = createServer((request, response) => {
    knocks.push(new URL(request.url, 'http://room').searchParams.get('access_token'));
    response.writeHead(401, { 'access-control-allow-origin': '*' }).end();
  });
  await once(server.listen(0, '127.0.0.1'), 'listening');
  onCleanup(t, () => server.close().closeAllConnections());
  await setRoomServer(teacher.services, `ws://127.0.0.1:${server.address().port}`);
  await teacher.clickText('开始上课（1 人）');
  await teacher.waitForToast('课堂未能连接，请重试');
  assert.equal((await verifyRoomToken(knocks[0])).sub, teacher.user.id);
  await waitUntilEnded(teacher);
});
