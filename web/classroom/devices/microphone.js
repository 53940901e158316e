import { errorDetails, warn } from '../../lib/errors.js';
import { MICROPHONE } from '../room/participants.js';
import { createVoiceContext, voiceChain } from './voice-chain.js';

const VOICE = { echoCancellation: true, noiseSuppression: true, autoGainControl: false, channelCount: 1 };
const UNUSABLE_DEVICE = ['NotFoundError', 'OverconstrainedError', 'NotReadableError'];

/** @type {import('./device-switch.js').Device} */
export const microphone = {
  key: 'microphone',
  name: '麦克风',
  icon: 'microphone',
  kind: 'audioinput',
  publishing: { source: MICROPHONE, forceStereo: false },
  async open(deviceId) {
    // Before anything is awaited: only a click lets an audio context start.
    const context = createVoiceContext();
    /** @type {MediaStreamTrack[]} */
    const tracks = [];
    const release = () => {
      for (const track of tracks) track.stop();
      context.close().catch(warn('The voice chain was not closed'));
    };
    try {
      const [input] = (await capture(deviceId)).getAudioTracks();
      tracks.push(input);
      const output = await voiceChain(context, input);
      tracks.push(output);
      output.contentHint = 'speech';
      return { input, output, release };
    } catch (error) {
      release();
      throw error;
    }
  },
};

/**
 * @param {string} deviceId
 * @returns {Promise<MediaStream>}
 */
async function capture(deviceId) {
  try {
    const audio = deviceId ? { ...VOICE, deviceId: { exact: deviceId } } : VOICE;
    return await navigator.mediaDevices.getUserMedia({ audio });
  } catch (error) {
    if (deviceId && UNUSABLE_DEVICE.includes(errorDetails(error).name ?? '')) return capture('');
    throw error;
  }
}
