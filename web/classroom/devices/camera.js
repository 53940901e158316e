import { CAMERA } from '../room/participants.js';

const PICTURE = { width: { ideal: 640 }, height: { ideal: 360 }, frameRate: { ideal: 20, max: 25 } };

/** @type {import('./device-switch.js').Device} */
export const camera = {
  key: 'camera',
  name: '摄像头',
  icon: 'video',
  kind: 'videoinput',
  publishing: {
    source: CAMERA,
    videoCodec: 'vp8',
    simulcast: false,
    videoEncoding: { maxBitrate: 420_000, maxFramerate: 20 },
  },
  async open(deviceId) {
    const video = deviceId ? { ...PICTURE, deviceId: { exact: deviceId } } : PICTURE;
    const [track] = (await navigator.mediaDevices.getUserMedia({ video, audio: false })).getVideoTracks();
    return { input: track, output: track, release: () => track.stop() };
  },
};
