import assert from 'node:assert/strict';
import { test } from 'node:test';
import sharp from 'sharp';
import { launchSettled, openFromMe, waitUntilSettled } from './steps.js';

/** Gives the account a photo, as the profile page would after choosing one. */
async function uploadPhoto(services, user) {
  const photo = await sharp({ create: { width: 64, height: 64, channels: 3, background: '#3366cc' } })
    .jpeg()
    .toBuffer();
  const object = `avatars/${user.id}/avatar.jpg`;
  const response = await services.fetch(`${services.url}/storage/v1/object/${object}`, {
    method: 'POST',
    headers: {
      apikey: services.publishableKey,
      authorization: `Bearer ${user.token}`,
      'content-type': 'image/jpeg',
      'x-upsert': 'true',
    },
    body: photo,
  });
  assert.ok(response.ok, await response.text());
  const avatar_url = `${services.url}/storage/v1/object/public/${object}?v=1`;
  await services.call(`/rest/v1/profiles?id=eq.${user.id}`, { user, method: 'PATCH', body: { avatar_url } });
}

/** @param {'shown' | 'failed'} wanted */
function photoIs(wanted) {
  const photo = document.querySelector('.me-identity img[data-avatar-photo]');
  if (photo?.hasAttribute('data-failed')) return wanted === 'failed';
  return wanted === 'shown' && Boolean(photo?.complete && photo.naturalWidth > 0);
}

test('offline, the profile shows its initial and says the records are safe, and the photo returns with the services', async (t) => {
  const app = await launchSettled(t);
  const { services, user } = app;
  await uploadPhoto(services, user);
  await app.restart();
  await waitUntilSettled(app);
  await openFromMe(app);
  await app.page.waitForFunction(photoIs, {}, 'shown');

  await services.kill();
  await app.restart();
  await openFromMe(app);
  await app.waitForText('同步失败 · 记录已保存在本机', '#syncStatus');
  await app.page.waitForFunction(photoIs, {}, 'failed');
  assert.equal(await app.text('.me-identity .avatar'), user.displayName.at(0));

  await services.restart();
  await app.page.waitForFunction(photoIs, {}, 'shown');
  assert.equal(await app.page.evaluate(() => LumaquillApp.state.route), 'me');
});
