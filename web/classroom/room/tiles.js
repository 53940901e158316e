import { find } from '../../lib/dom.js';
import { createElement, html } from '../../lib/html.js';
import { appIcon } from '../../ui/index.js';
import { CAMERA, everybodyIn, MICROPHONE } from './participants.js';
import { createVideoSlot } from './video-slot.js';

/** @import { Participant, Room, Track } from 'livekit-client' */

const CAMERA_STALE_MS = 3500;
const OWN_STALL_MS = 5500;
const SECOND_STALL_MS = 15_000;

/**
 * A tile for everybody in the room, with their camera and their voice.
 * @param {HTMLElement} container
 * @param {Room} room
 * @param {{ onOwnCameraLost: () => void }} listeners
 */
export function createTiles(container, room, { onOwnCameraLost }) {
  /** @type {Map<Participant, ReturnType<typeof createTile>>} */
  const tiles = new Map();
  let stalledAt = -Infinity;

  /** @param {number} stuckMs */
  function onOwnCameraStuck(stuckMs) {
    if (stuckMs <= OWN_STALL_MS) return false;
    if (performance.now() - stalledAt <= SECOND_STALL_MS) onOwnCameraLost();
    stalledAt = performance.now();
    return true;
  }

  /** @param {Participant[]} present */
  function showOnly(present) {
    for (const [participant, tile] of tiles) {
      if (present.includes(participant)) continue;
      tile.remove();
      tiles.delete(participant);
    }
    for (const participant of present) {
      let tile = tiles.get(participant);
      if (!tile) {
        tile = createTile(participant, participant === room.localParticipant ? onOwnCameraStuck : undefined);
        tiles.set(participant, tile);
        container.append(tile.element);
      }
      tile.sync();
    }
  }

  return {
    sync: () => showOnly(everybodyIn(room)),
    clear: () => showOnly([]),
    videos: () => [...tiles.values()].map(({ camera }) => camera),
    /** @param {Participant[]} speakers */
    highlight(speakers) {
      for (const [participant, { element }] of tiles) {
        element.classList.toggle('is-speaking', speakers.includes(participant));
      }
    },
  };
}

/**
 * @param {Participant} participant
 * @param {(stuckMs: number) => boolean} [onStuck]
 */
function createTile(participant, onStuck) {
  const { isLocal } = participant;
  const name = isLocal ? '我' : participant.name || '同学';
  const element = createElement(
    html`<figure class="classroom-tile ${isLocal && 'is-own'}">
      <span class="classroom-initial" aria-hidden="true">${[...name][0]}</span>
      <video autoplay muted playsinline></video>
      <audio autoplay></audio>
      <figcaption>${appIcon('microphone-off')}<span class="truncate">${name}</span></figcaption>
    </figure>`,
  );
  /** @type {HTMLAudioElement} */
  const audio = find(element, 'audio');
  const camera = createVideoSlot(find(element, 'video'), {
    staleMs: CAMERA_STALE_MS,
    onChange: (showing) => element.classList.toggle('has-video', showing),
    onStuck,
  });
  /** @type {Track | undefined} */
  let voice;

  /** @param {Track | undefined} track */
  function play(track) {
    if (track === voice) return;
    voice?.detach(audio);
    voice = track;
    voice?.attach(audio);
  }

  function sync() {
    const microphone = participant.getTrackPublication(MICROPHONE);
    element.classList.toggle('has-voice', Boolean(microphone && !microphone.isMuted));
    if (!isLocal) play(microphone?.track);
    camera.show(participant.getTrackPublication(CAMERA));
  }

  function remove() {
    play(undefined);
    camera.show(undefined);
    element.remove();
  }

  return { element, camera, sync, remove };
}
