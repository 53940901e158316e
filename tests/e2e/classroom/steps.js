import { setRoomServer } from '../../services/room-server.js';
import { launchApp, launchServices, signUp, waitUntil } from '../support/index.js';
import { createRoomServer, LOOPBACK_FLAGS } from './room-double.js';

export const part = (name) => `[data-classroom="${name}"]`;

/** A teacher on the coaching page, with a room server and so many students. */
export async function launchTeacher(t, { students = 1, withRooms = true, env } = {}) {
  const services = await launchServices(t);
  const user = await signUp(services, { role: 'teacher', displayName: '王老师' });
  const pupils = [];
  for (let number = 1; number <= students; number++) {
    pupils.push(await signUp(services, { teacher: user, displayName: `小羽${number}` }));
  }
  if (withRooms) await setRoomServer(services);
  const rooms = createRoomServer();

  async function launch(account, moreEnv) {
    const flags = { QTWEBENGINE_CHROMIUM_FLAGS: `--disable-gpu ${LOOPBACK_FLAGS}`, ...moreEnv };
    const app = await launchApp(t, { services, user: account, fakeCamera: true, env: flags });
    if (withRooms) await rooms.serve(app);
    return app;
  }

  const teacher = await launch(user, env);
  await teacher.click('[data-route="word-coaching"]');
  return { teacher, pupils, launch };
}

/** Starts a lesson on three words, and waits for its first card. */
export async function startLesson(teacher, names = ['小羽1']) {
  await teacher.type('[data-coaching-amount]', '3');
  await teacher.clickText('选取');
  await teacher.clickText('视频上课');
  for (const name of names) await teacher.click('#classroomDialog label', name);
  await teacher.clickText(`开始上课（${names.length} 人）`);
  await waitUntil(() => teacher.page.$(`${part('ink')}:enabled`), 'a card to share');
  // The shared picture is an upright blank until the card has been captured.
  const isCardShared = () => {
    const shared = globalThis.__room.localParticipant.getTrackPublication('screen_share');
    const { width, height } = shared?.track.mediaStreamTrack.getSettings() ?? {};
    return width > height;
  };
  await waitUntil(() => teacher.page.evaluate(isCardShared), 'the card to be shared');
}

/** Answers the question, rightly or not, and goes on to the word's own page. */
export async function openDetailPage(teacher) {
  await teacher.click('[data-study-option]');
  await waitUntil(async () => {
    await teacher.page.evaluate(() => document.querySelector('[data-action="enter-item-study"]')?.click());
    return teacher.page.$('.item-study');
  }, 'the detail page');
}

export function waitUntilEnded({ services, user }) {
  const body = { action: 'classroom', data: { action: 'history' } };
  const latest = async () => (await services.call('/functions/v1/word-coaching', { user, body }))[0];
  return waitUntil(async () => (await latest()).endedAt, 'the end of the lesson to be stored');
}

/** Drags the mouse over the card. Points are fractions of it. */
export async function dragOnCard({ page }, from, to) {
  const { x, y, width, height } = await (await page.$('.study-card')).boundingBox();
  await page.mouse.move(x + from[0] * width, y + from[1] * height);
  await page.mouse.down();
  await page.mouse.move(x + to[0] * width, y + to[1] * height, { steps: 6 });
  await page.mouse.up();
}

/** How many pixels in a region of a picture are red ink. The region is in fractions, `[left, top, right, bottom]`. */
export function redPixels({ page }, selector, region = [0, 0, 1, 1]) {
  return page.$eval(
    selector,
    (picture, [left, top, right, bottom]) => {
      const width = picture.videoWidth ?? picture.naturalWidth ?? picture.width;
      const height = picture.videoHeight ?? picture.naturalHeight ?? picture.height;
      if (!width) return 0;
      const context = new OffscreenCanvas(width, height).getContext('2d');
      context.drawImage(picture, 0, 0);
      const { data } = context.getImageData(
        left * width,
        top * height,
        (right - left) * width,
        (bottom - top) * height,
      );
      return data.filter((red, at) => at % 4 === 0 && red - data[at + 1] > 90 && red - data[at + 2] > 70)
        .length;
    },
    region,
  );
}
