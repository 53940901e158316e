import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { currentStudyDay } from '../../../web/lib/dates.js';
import { launchApp, launchServices, signUp, waitUntil } from '../support/index.js';
import { launchScreen } from '../support/screen.js';
import { openStudent, recordDay } from './steps.js';

const run = promisify(execFile);
const MARGIN_POINTS = (12 / 25.4) * 72;

test('a report prints as the teacher sees it, with the comment as text', async (t) => {
  const screen = await launchScreen(t);
  const services = await launchServices(t);
  const teacherUser = await signUp(services, { role: 'teacher', displayName: '王老师' });
  const student = await signUp(services, { role: 'student', teacher: teacherUser, displayName: '小明' });
  await recordDay(services, student, currentStudyDay(), { newWords: 12, right: 9, wrong: 3 });
  const teacher = await launchApp(t, { services, user: teacherUser, env: screen.env });

  await openStudent(teacher, '小明');
  await teacher.clickText('学习报告');
  await teacher.waitForText(/新学单词\s+12[^]*首次作答正确率\s+75%/);
  await teacher.type('[name="teacherComment"]', '<b>继续加油</b>');
  await teacher.clickText('保存教师内容');
  await teacher.waitForToast('教师内容已保存');

  await teacher.clickText('导出 PDF');
  await teacher.waitForToast('已打开打印窗口，请选择“另存为 PDF”');
  await screen.waitForWindow('^(打印|Print)$');
  const printWindows = () => screen.xdotool('search', '--name', '^学习日报_小明_').catch(() => '');
  assert.ok(await printWindows(), 'the print window is named after the report');
  await screen.xdotool('key', 'Return');
  const pdf = await teacher.waitForDownload(/\.pdf$/);
  assert.equal(path.basename(pdf), `学习日报_小明_${currentStudyDay()}.pdf`);
  await waitUntil(async () => !(await printWindows()), 'the print window to close');
  const { stdout } = await run('pdftotext', ['-layout', pdf, '-']);
  assert.match(stdout, /学习日报[^]*小明 · \d{4}-\d{2}-\d{2}/);
  assert.match(stdout, /新学单词[^]*12[^]*75%/);
  assert.match(stdout, /<b>继续加油<\/b>/);
  assert.doesNotMatch(stdout, /保存教师内容/);
  assert.match(stdout, /Lumaquill · 澜羽学习报告/);

  // A4 with 12 mm margins: the first word stands 34 points in from the left and the top.
  const boxes = (await run('pdftotext', ['-bbox', pdf, '-'])).stdout;
  const [, left, top] = /<word xMin="([\d.]+)" yMin="([\d.]+)"/.exec(boxes).map(Number);
  assert.ok(Math.abs(left - MARGIN_POINTS) < 1 && top > MARGIN_POINTS - 1, `${left}, ${top}`);
});
