import { warn } from '../../lib/errors.js';
import { everybodyIn, MICROPHONE } from '../room/participants.js';
import { SAMPLE_RATE } from './format.js';

/**
 * One sound of every microphone that the class can hear. It is never played.
 * @param {import('livekit-client').Room} room
 */
export function createMixer(room) {
  const options = { sampleRate: SAMPLE_RATE, sinkId: { type: 'none' } };
  const context = new AudioContext(options);
  const mix = context.createMediaStreamDestination();
  /** @type {Map<MediaStreamTrack, AudioNode>} */
  const inputs = new Map();

  // With nothing connected the mix delivers nothing, not even silence, and a media recorder waits for it.
  const silence = new ConstantSourceNode(context, { offset: 0 });
  silence.connect(mix);
  silence.start();
  context.resume().catch(warn('The recording has no sound'));

  /** @param {MediaStreamTrack[]} tracks */
  function connectOnly(tracks) {
    for (const [track, source] of inputs) {
      if (tracks.includes(track)) continue;
      source.disconnect();
      inputs.delete(track);
    }
    for (const track of tracks.filter((candidate) => !inputs.has(candidate))) {
      const source = context.createMediaStreamSource(new MediaStream([track]));
      source.connect(mix);
      inputs.set(track, source);
    }
  }

  function audibleTracks() {
    return everybodyIn(room).flatMap((participant) => {
      const microphone = participant.getTrackPublication(MICROPHONE);
      const track = microphone?.track?.mediaStreamTrack;
      return track?.readyState === 'live' && !microphone?.isMuted ? [track] : [];
    });
  }

  return {
    sound: mix.stream,
    sync: () => connectOnly(audibleTracks()),
    release() {
      connectOnly([]);
      for (const track of mix.stream.getTracks()) track.stop();
      context.close().catch(warn('The mixer was not closed'));
    },
  };
}
