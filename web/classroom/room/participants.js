/** @import { Participant, Room, Track } from 'livekit-client' */

// The library's own names for these exist only once it is loaded.
export const CAMERA = /** @type {Track.Source} */ ('camera');
export const MICROPHONE = /** @type {Track.Source} */ ('microphone');
export const SCREEN_SHARE = /** @type {Track.Source} */ ('screen_share');

/**
 * The metadata is fixed by the room token, so it can be trusted.
 * @param {Pick<Participant, 'metadata'>} participant
 */
export function isTeacher({ metadata }) {
  try {
    return JSON.parse(metadata ?? '').teacher === true;
  } catch {
    return false;
  }
}

/**
 * @param {Room} room
 * @returns {Participant[]}
 */
export function everybodyIn(room) {
  return [room.localParticipant, ...room.remoteParticipants.values()];
}
