import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startSmtpSink } from '../../services/smtp-sink.js';
import { launchApp, signUp } from '../support/index.js';
import { launchSettled, openFromMe, signInAs, signOut } from './steps.js';

const sessionUserId = (app) => app.page.evaluate(() => LumaquillApp.cloud.sessionUserId());

test("a stranger's wrong passwords do not shut the owner out of a device that signed in before", async (t) => {
  const app = await launchApp(t);
  const user = await signUp(app.services);
  await signInAs(app, user);
  await signOut(app);

  const { services } = app;
  const guess = (email) =>
    services.fetch(`${services.url}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: services.publishableKey, 'content-type': 'application/json' },
      body: JSON.stringify({ email, password: 'a guess' }),
    });
  const statuses = [];
  for (let attempt = 0; attempt < 10; attempt++) statuses.push((await guess(user.email)).status);
  for (let attempt = 0; attempt < 190; attempt++)
    statuses.push((await guess(`made-up-${attempt}@example.com`)).status);
  assert.deepEqual(new Set(statuses), new Set([400]));
  assert.equal((await guess(user.email)).status, 429);

  await signInAs(app, user);
  assert.equal(await sessionUserId(app), user.id);
});

test('a new address is confirmed by the link in the mail that the relay sent', async (t) => {
  const app = await launchSettled(t);
  const relay = { user: 'relay-user', password: 'relay password 7Qz', sender: 'noreply@lumaquill.test' };
  const sink = await startSmtpSink(relay);
  t.after(() => sink.stop());
  await app.services.setMailRelay({ ...relay, url: sink.url });

  await openFromMe(app, app.user.displayName);
  await app.click('[data-action="edit-email"]');
  await app.type('[name="email"]', 'Moved@Example.com');
  await app.clickText('发送验证邮件');
  await app.waitForToast('验证邮件已发送，请到新邮箱完成验证');
  await app.waitForText('待验证 moved@example.com');

  const mail = await sink.next();
  assert.deepEqual(mail.to, ['<moved@example.com>']);
  const link = mail.data.match(/https:\/\/\S+\/auth\/v1\/verify\?token=\w+/)?.[0] ?? '';
  // The link is opened in a browser, which reaches the services at the address that it names.
  const opened = await app.services.fetch(link.replace(/^https:\/\/[^/]+/, app.services.url));
  assert.match(await opened.text(), /邮箱已更换/);

  await signOut(app);
  await signInAs(app, { email: 'moved@example.com', password: app.user.password });
  await openFromMe(app, app.user.displayName);
  await app.waitForText('moved@example.com', '[data-action="edit-email"]');
});
