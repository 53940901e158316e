import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';

import { startServices } from '../../services/process.js';

const services = await startServices();
after(() => services.stop());

function connect() {
  return createClient(services.url, services.publishableKey, {
    auth: { persistSession: false, autoRefreshToken: false },
    global: { fetch: services.fetch },
    realtime: { transport: WebSocket },
  });
}

async function signedIn({ email, password }) {
  const client = connect();
  await dataOf(client.auth.signInWithPassword({ email, password }));
  return client;
}

async function dataOf(call) {
  const { data, error } = await call;
  assert.ifError(error);
  return data;
}

test('the official client signs up, signs in, refreshes and signs out', async () => {
  const credentials = { email: 'mei@example.com', password: 'plum blossom' };
  const { user } = await dataOf(
    connect().auth.signUp({ ...credentials, options: { data: { display_name: '小梅' } } }),
  );
  assert.equal(user.user_metadata.display_name, '小梅');

  const { auth } = connect();
  const { error } = await auth.signInWithPassword({ ...credentials, password: 'cherry blossom' });
  assert.deepEqual([error.code, error.message], ['invalid_credentials', 'Invalid login credentials']);

  const first = (await dataOf(auth.signInWithPassword(credentials))).session;
  const second = (await dataOf(auth.refreshSession())).session;
  assert.notEqual(second.refresh_token, first.refresh_token);
  assert.equal((await dataOf(auth.getUser())).user.id, user.id);

  await dataOf(auth.signOut({ scope: 'local' }));
  assert.equal((await auth.getUser(second.access_token)).error.name, 'AuthSessionMissingError');
});

test('the official client filters, pages, upserts and calls a function', async () => {
  const admin = await services.createUser({ role: 'admin' });
  const names = ['Ann', 'Bo, Jr (2)', 'Cy', 'Di'];
  const students = await Promise.all(
    names.map((displayName) => services.createUser({ role: 'student', displayName })),
  );
  const client = await signedIn(admin);

  const page = client
    .from('profiles')
    .select('display_name')
    .eq('role', 'student')
    .in('display_name', names.slice(0, 3));
  assert.deepEqual(await dataOf(page.order('display_name', { ascending: false }).range(1, 2)), [
    { display_name: 'Bo, Jr (2)' },
    { display_name: 'Ann' },
  ]);

  const links = students.map(({ id }) => ({ student_id: id, teacher_id: admin.id }));
  const assign = (rows) =>
    dataOf(
      client
        .from('teacher_student_assignments')
        .upsert(rows, { onConflict: 'student_id' })
        .select('assigned_by'),
    );
  await assign(links.slice(0, 2));
  assert.deepEqual(
    await assign(links),
    links.map(() => ({ assigned_by: admin.id })),
  );

  const rows = await dataOf(client.rpc('get_teaching_relationship_rows', { p_offset: 0, p_limit: 100 }));
  assert.deepEqual(
    rows.map((row) => row.kind),
    ['self', ...names.map(() => 'student')],
  );
});

test('the official client uploads an avatar that anyone can then read', async () => {
  const user = await services.createUser();
  const bucket = (await signedIn(user)).storage.from('avatars');
  const picture = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff]), Buffer.alloc(300_000, 'picture')]);
  const path = `${user.id}/avatar.jpg`;
  await dataOf(bucket.upload(path, picture, { contentType: 'image/jpeg', upsert: true }));

  const response = await services.fetch(bucket.getPublicUrl(path).data.publicUrl);
  assert.equal(response.headers.get('content-type'), 'image/jpeg');
  assert.ok(picture.equals(Buffer.from(await response.arrayBuffer())));
});
