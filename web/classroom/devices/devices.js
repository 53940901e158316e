import { createRequestCounter } from '../../lib/async.js';
import { paint } from '../../lib/html.js';
import { notice, select } from '../../ui/index.js';
import { control } from '../room/view.js';
import { camera } from './camera.js';
import { createDeviceSwitch } from './device-switch.js';
import { deviceFailureText } from './failures.js';
import { microphone } from './microphone.js';

/** @import { Device } from './device-switch.js' */

const CAMERA_REOPEN_PAUSE_MS = 45_000;

/**
 * Makes the camera and microphone buttons work. Whatever goes wrong with a device, the lesson goes on.
 * @param {LessonRun} run
 * @param {import('livekit-client').LocalParticipant} participant
 * @param {(text: string) => void} tip
 */
export function startDevices(run, participant, tip) {
  const { dialog } = run;
  const failureArea = dialog.part('device-failure');
  const failures = createRequestCounter();
  let reopenedAt = -Infinity;

  const cameraSwitch = switchFor(camera, reopenCamera);
  switchFor(microphone, () => tip('麦克风已断开，请重新开启'));
  dialog.onClick('dismiss-failure', hideFailure);

  /**
   * @param {Device} device
   * @param {(deviceId: string) => void} onEnded
   */
  function switchFor(device, onEnded) {
    const deviceSwitch = createDeviceSwitch(device, {
      run,
      participant,
      onEnded,
      onAttempt: hideFailure,
      onFailure: (error) => showFailure(device, error, deviceSwitch),
    });
    return deviceSwitch;
  }

  /**
   * @param {Device} device
   * @param {unknown} error
   * @param {ReturnType<typeof createDeviceSwitch>} deviceSwitch
   */
  async function showFailure(device, error, deviceSwitch) {
    const isLatest = failures.begin();
    const chooser = await deviceChooser(device, deviceSwitch.chosenId());
    if (!isLatest()) return;
    const retry = control('retry-device', '重试', { variant: 'secondary' });
    const actions = [chooser, retry, control('dismiss-failure', '关闭')];
    paint(failureArea, notice(deviceFailureText(error, device.name), { tone: 'danger', actions }));
    dialog.onClick('retry-device', () => deviceSwitch.turnOn(failureArea.querySelector('select')?.value));
  }

  function hideFailure() {
    failures.invalidate();
    failureArea.replaceChildren();
  }

  /** @param {string} deviceId */
  async function reopenCamera(deviceId) {
    const rested = performance.now() - reopenedAt >= CAMERA_REOPEN_PAUSE_MS;
    if (!rested || !(await isCameraAllowed())) return tip('摄像头已断开，请重新开启');
    reopenedAt = performance.now();
    await cameraSwitch.turnOn(deviceId);
  }

  return {
    /** For a camera that is on but delivers no pictures. */
    dropCamera() {
      cameraSwitch.turnOff();
      tip('摄像头画面中断，请重新开启摄像头');
    },
  };
}

async function isCameraAllowed() {
  const permission = await navigator.permissions.query({ name: 'camera' }).catch(() => null);
  return permission?.state === 'granted';
}

/**
 * @param {Device} device
 * @param {string} value
 */
async function deviceChooser({ kind, name }, value) {
  const all = (await navigator.mediaDevices?.enumerateDevices().catch(() => [])) ?? [];
  // Without permission a device is listed without an id, and cannot be chosen.
  const listed = all
    .filter((found) => found.kind === kind && found.deviceId)
    .map(({ deviceId, label }, index) => ({ value: deviceId, label: label || `${name} ${index + 1}` }));
  const items = [{ value: '', label: '系统默认设备' }, ...listed];
  return listed.length > 0 && select({ items, value, compact: true, attrs: { 'aria-label': name } });
}
