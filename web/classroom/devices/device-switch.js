import { warn } from '../../lib/errors.js';
import { relabel } from '../room/view.js';

/**
 * @typedef {object} Capture
 * @property {MediaStreamTrack} input from the device
 * @property {MediaStreamTrack} output to be published
 * @property {() => void} release
 *
 * @typedef {object} Device
 * @property {'camera' | 'microphone'} key
 * @property {string} name
 * @property {string} icon
 * @property {MediaDeviceKind} kind
 * @property {(deviceId: string) => Promise<Capture>} open the empty id is the system's default
 * @property {import('livekit-client').TrackPublishOptions} publishing
 */

/**
 * The button that puts one's camera or microphone into the room and takes it out again.
 * @param {Device} device
 * @param {object} options
 * @param {LessonRun} options.run
 * @param {import('livekit-client').LocalParticipant} options.participant
 * @param {() => void} options.onAttempt
 * @param {(error: unknown) => void} options.onFailure
 * @param {(deviceId: string) => void} options.onEnded the device has stopped by itself, and is off now
 */
export function createDeviceSwitch(device, { run, participant, onAttempt, onFailure, onEnded }) {
  const { dialog, signal } = run;
  const button = /** @type {HTMLButtonElement} */ (dialog.part(device.key));
  /** @type {Capture | null} */
  let capture = null;
  let chosenId = '';

  function showState() {
    const [verb, icon] = capture ? ['关闭', device.icon] : ['打开', `${device.icon}-off`];
    relabel(button, `${verb}${device.name}`, icon);
    button.classList.toggle('is-on', capture !== null);
    button.disabled = false;
  }

  async function turnOn(deviceId = chosenId) {
    if (capture || button.disabled || signal.aborted) return;
    button.disabled = true;
    chosenId = deviceId;
    onAttempt();
    try {
      const opened = (capture = await device.open(deviceId));
      if (signal.aborted) return release();
      followInput(opened);
      await participant.publishTrack(opened.output, device.publishing);
    } catch (error) {
      release();
      if (!signal.aborted) onFailure(error);
    } finally {
      showState();
    }
  }

  /** @param {Capture} opened */
  function followInput(opened) {
    const { deviceId = chosenId } = opened.input.getSettings();
    opened.input.addEventListener('ended', async () => {
      if (capture !== opened) return;
      await turnOff();
      onEnded(deviceId);
    });
  }

  async function turnOff() {
    if (!capture) return;
    const { output } = capture;
    button.disabled = true;
    release();
    await participant.unpublishTrack(output).catch(warn(`The ${device.key} was not unpublished`));
    showState();
  }

  function release() {
    capture?.release();
    capture = null;
  }

  dialog.onClick(device.key, () => (capture ? turnOff() : turnOn()));
  signal.addEventListener('abort', release);
  showState();
  return { turnOn, turnOff, chosenId: () => chosenId };
}
