// The teacher's data messages. A snapshot travels in chunks, each behind a header:
// the snapshot's number (32 bits, big-endian), the chunk's index, the count of chunks.

export const CARD_TOPIC = 'lesson.card';
export const END_TOPIC = 'lesson.end';
export const END_PACKET = Uint8Array.of(1);

const INDEX_AT = 4;
const COUNT_AT = 5;
const HEADER_BYTES = 6;
const CHUNK_BYTES = 12_000;
const MAX_CHUNKS = 32;

/** @param {Uint8Array} packet */
export function isEndPacket(packet) {
  return packet.length === 1 && packet[0] === END_PACKET[0];
}

/**
 * None for an image that is too large to send.
 * @param {Uint8Array} image
 * @param {number} sequence
 */
export function snapshotPackets(image, sequence) {
  const count = Math.ceil(image.length / CHUNK_BYTES);
  if (count > MAX_CHUNKS) return [];
  return Array.from({ length: count }, (_, index) => {
    const chunk = image.subarray(index * CHUNK_BYTES, (index + 1) * CHUNK_BYTES);
    const packet = new Uint8Array(HEADER_BYTES + chunk.length);
    new DataView(packet.buffer).setUint32(0, sequence);
    packet.set([index, count], INDEX_AT);
    packet.set(chunk, HEADER_BYTES);
    return packet;
  });
}

export function createSnapshotAssembler() {
  /** @type {{ name: string, chunks: Uint8Array<ArrayBuffer>[] } | null} */
  let partial = null;

  /**
   * @param {Uint8Array} packet
   * @param {string} sender
   * @returns {Blob | null} the image, with its last chunk
   */
  function accept(packet, sender) {
    if (packet.length <= HEADER_BYTES || packet.length > HEADER_BYTES + CHUNK_BYTES) return null;
    const [index, count] = [packet[INDEX_AT], packet[COUNT_AT]];
    if (count > MAX_CHUNKS || index >= count) return null;

    const sequence = new DataView(packet.buffer, packet.byteOffset).getUint32(0);
    const name = [sender, sequence, count].join();
    if (index === 0) partial = { name, chunks: [] };
    if (partial?.name !== name) return null;
    const { chunks } = partial;
    const inOrder = index === chunks.length;
    chunks.push(packet.slice(HEADER_BYTES));
    const complete = inOrder && chunks.length === count;
    if (complete || !inOrder) reset();
    return complete ? new Blob(chunks, { type: 'image/webp' }) : null;
  }

  function reset() {
    partial = null;
  }

  return { accept, reset };
}
