import assert from 'node:assert/strict';
import { test } from 'node:test';

import { buildTxt } from '../../../web/feedback/export-text.js';
import { countLabel, filtered, grouped } from '../../../web/feedback/groups.js';
import { markReports, readReports } from '../../../web/feedback/reports.js';
import { useServices } from '../backend/devices.js';

const signUp = useServices();
const TABLE = /word_error_reports/;
const SERVICE = /^GET \/v1\/(admin\/)?feedback/;
const EVERYTHING = { status: 'all', type: 'all', search: '', start: '', end: '' };

const report = (user_id, word, changes) => ({
  user_id,
  word_id: word,
  word_text: word,
  feedback_type: 'meaning',
  status: 'pending',
  created_at: '2026-03-07T12:00:00',
  ...changes,
});
const read = ({ cloud, library }, options) =>
  readReports({ cloud, privateLibrary: library, fence: () => () => true }, options);

test('groups are ordered by people, then reports, then the latest report', () => {
  const groups = grouped([
    report('a', 'old', { created_at: '2026-01-01T12:00:00' }),
    report('a', 'twice'),
    report('a', 'twice'),
    report('a', 'twice', { feedback_type: 'example' }),
    report('a', 'Shared', { word_id: null }),
    report('b', 'shared', { word_id: null }),
  ]);
  assert.deepEqual(
    groups.map((group) => `${group.word} ${countLabel(group)}`),
    ['Shared 2 人反馈', 'twice 1 人反馈 · 2 条', 'twice 1 人反馈', 'old 1 人反馈'],
  );
});

test('the same start and end date leave one local day', () => {
  const times = ['2026-03-06T23:59:59', '2026-03-07T00:00:00', '2026-03-07T23:59:59', '2026-03-08T00:00:00'];
  const reports = times.map((created_at) => report('a', 'word', { created_at }));
  const day = { ...EVERYTHING, start: '2026-03-07', end: '2026-03-07', search: 'OR' };
  assert.deepEqual(filtered(reports, day), reports.slice(1, 3));
});

test('the export lists the options that were on show, and survives a snapshot of any shape', () => {
  const options = [{ order: 1, display_text: 'run', displayed_label: 'v. 跑\nn. 奔跑', correct: true }, {}];
  const learning_options = { direction: 'en_to_zh', prompt: 'run', options };
  const reports = [
    report('a', 'run', { word_snapshot: { meanings: ['v. 跑'], learning_options }, description: '一\n二' }),
    report('b', 'run', {
      word_snapshot: { meanings: [{ toString: 1 }], learning_options: { options: 'x' } },
    }),
  ];
  const text = buildTxt(grouped(reports), EVERYTHING);
  assert.match(text, /^\ufeffLumaquill 单词纠错导出\r\n/);
  assert.doesNotMatch(text, /[^\r]\n/);
  assert.match(
    text,
    /方向：英文选中文\r\n题目：run\r\n {2}1\. run — v\. 跑 n\. 奔跑 \[正确项]\r\n {2}2\. 未知词 — 无显示内容/,
  );
  assert.match(text, /现有释义：未记录\r\n当时选项：\r\n未记录（旧版反馈未保存当时选项）/);
});

test('a source that fails is never shown as having no reports', async () => {
  const device = await signUp();
  assert.deepEqual(await read(device), { reports: [], incomplete: false });
  device.network.answer(SERVICE, { message: '服务繁忙' }, { status: 500 });
  await assert.rejects(read(device), { message: '服务繁忙' });

  await device.library.submitFeedback({ word_text: 'run', feedback_type: 'meaning' });
  await device.library.flush();
  device.network.answer(TABLE, { message: 'no' }, { status: 403 });
  const { reports, incomplete } = await read(device);
  assert.deepEqual([reports.length, incomplete], [1, true]);

  device.network.answer(SERVICE, { items: [], cursor: 'again' }, { times: 2 });
  await assert.rejects(read(device), { message: '读取分页失败，请重试' });
});

test('the service has the last word on a report, and one that it cannot take over is not marked', async () => {
  const admin = await signUp({ role: 'admin' });
  const kept = await admin.library.submitFeedback({ word_text: 'kept', feedback_type: 'meaning' });
  await admin.library.flush();
  const older = report(kept.user_id, 'older', { id: crypto.randomUUID() });
  admin.network.answer(TABLE, [{ ...kept, word_text: 'stale' }, older]);

  const reports = (await read(admin, { admin: true })).reports.filter((row) => row.user_id === kept.user_id);
  assert.deepEqual(reports.map((row) => row.word_text).sort(), ['kept', 'older']);
  await assert.rejects(markReports(admin.library, reports, 'resolved', ''), /旧反馈尚未迁移完成/);
  assert.equal((await read(admin)).reports[0].status, 'pending');
});

test('a report that the service refuses is not called submitted', async () => {
  const { library } = await signUp();
  await assert.rejects(library.submitFeedback({ word_text: 'run', feedback_type: '?' }, { waitMs: 2000 }), {
    status: 400,
  });
});
