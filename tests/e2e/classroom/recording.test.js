import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readdir, rm } from 'node:fs/promises';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { launchScreen } from '../support/screen.js';
import { launchTeacher, part, startLesson } from './steps.js';

const run = promisify(execFile);

async function probe(file) {
  const { stdout } = await run('ffprobe', ['-of', 'json', '-show_streams', '-show_format', file]);
  const { streams, format } = JSON.parse(stdout);
  const { stderr } = await run('ffmpeg', ['-i', file, '-vn', '-af', 'volumedetect', '-f', 'null', '-']);
  return {
    streams: streams.map(
      (one) => `${one.codec_name} ${one.width ?? one.sample_rate}x${one.height ?? one.channels}`,
    ),
    seconds: Number(format.duration),
    soundSeconds: Number([...stderr.matchAll(/n_samples: (\d+)/g)].at(-1)[1]) / 2 / 48_000,
    peakDecibels: Number(/max_volume: (\S+)/.exec(stderr)[1]),
  };
}

test('a recording is a WebM file of the card and the voices, and is never thrown away', async (t) => {
  const screen = await launchScreen(t);
  const { teacher } = await launchTeacher(t, { env: screen.env });
  const folder = `${teacher.home}/lessons`;
  await mkdir(folder);
  await startLesson(teacher);

  /** Resolves with the least and the most seconds that the recording can have. */
  async function record(seconds, stopLabel, meanwhile) {
    await teacher.clickText('录屏');
    await screen.waitForWindow('^(?!澜羽)');
    const before = performance.now();
    await screen.xdotool('type', `${folder}\r`);
    await teacher.waitForText('录制中');
    await meanwhile?.();
    await teacher.waitForText(new RegExp(`0:(0[${seconds}-9]|[1-5]\\d)`), part('recording'));
    await teacher.clickText(stopLabel);
    return [seconds, (performance.now() - before) / 1000 + 1];
  }

  async function expectRecording(file, [least, most]) {
    const { streams, seconds, soundSeconds, peakDecibels } = await probe(file);
    assert.match(file, /澜羽带背-\d{14}-\d{3}\.webm$/);
    assert.deepEqual(streams, ['vp8 1920x1440', 'opus 48000x2']);
    assert.ok(seconds >= least && seconds <= most, `${seconds} s`);
    assert.ok(soundSeconds >= least - 0.1, `${soundSeconds} s of sound`);
    return peakDecibels;
  }

  const silent = await record(2, '停止录屏');
  await teacher.waitForToast('录屏已保存');
  const [name] = await readdir(folder);
  assert.ok((await expectRecording(`${folder}/${name}`, silent)) < -80);

  const spoken = await record(4, '下课', async () => {
    await teacher.clickText('打开麦克风');
    await teacher.waitForText('关闭麦克风');
    await rm(folder, { recursive: true });
  });
  await teacher.waitForToast('录屏保存失败，请检查所选文件夹是否可写');
  assert.ok((await expectRecording(await teacher.waitForDownload('.webm'), spoken)) > -70);
});
