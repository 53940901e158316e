import { warn } from '../../lib/errors.js';
import { CARD_TOPIC, snapshotPackets } from '../room/packets.js';

const QUALITY = 0.83;

/**
 * Sends the composite as reliable pictures, for whoever the video does not reach. One is on its way at a time,
 * and whatever is asked for meanwhile becomes one picture of the newest state.
 * @param {import('livekit-client').Room} room
 * @param {HTMLCanvasElement} composite
 * @param {() => boolean} isWorthSending
 */
export function createSnapshotSender(room, composite, isWorthSending) {
  let sequence = 0;
  let sending = false;
  let wanted = false;

  async function sendOne() {
    if (room.remoteParticipants.size === 0 || !isWorthSending()) return;
    /** @type {Blob | null} */
    const image = await new Promise((resolve) => composite.toBlob(resolve, 'image/webp', QUALITY));
    if (!image) return;
    sequence += 1;
    for (const packet of snapshotPackets(new Uint8Array(await image.arrayBuffer()), sequence)) {
      await room.localParticipant.publishData(packet, { reliable: true, topic: CARD_TOPIC });
    }
  }

  return async function send() {
    wanted = true;
    if (sending) return;
    sending = true;
    while (wanted) {
      wanted = false;
      await sendOne().catch(warn('A snapshot was not sent'));
    }
    sending = false;
  };
}
