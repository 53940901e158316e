// Stands in for the room client and its server. Tokens are really verified, and tracks really travel between
// the hosts, over a peer connection each. Unlike the real server it lets anybody send data.
import { verifyRoomToken } from '../../services/room-server.js';

/** Lets two hosts reach each other on the loopback interface, without announcing themselves anywhere. */
export const LOOPBACK_FLAGS =
  '--allow-loopback-in-peer-connection --disable-features=WebRtcHideLocalIpsWithMdns';

export function createRoomServer() {
  const members = new Map();

  const tell = (page, ...message) => page.evaluate((all) => globalThis.__room.hear(...all), message);
  const othersOf = (page) =>
    [...members].filter(([other, { room }]) => other !== page && room === members.get(page)?.room);
  const tellOthers = (page, ...message) =>
    Promise.all(othersOf(page).map(([other]) => tell(other, ...message, members.get(page))));

  const requests = {
    async join(page, token) {
      const { sub, name, metadata, video } = await verifyRoomToken(token);
      members.set(page, { identity: sub, name, metadata, room: video.room });
      for (const [, other] of othersOf(page)) await tell(page, 'arrived', other);
      await tellOthers(page, 'arrived');
    },
    async leave(page) {
      const told = tellOthers(page, 'left');
      members.delete(page);
      await told;
    },
    broadcast: tellOthers,
    offer(page, identity, source, sdp) {
      const [receiver] = othersOf(page).find(([, other]) => other.identity === identity);
      return tell(receiver, 'offered', source, sdp, members.get(page));
    },
  };

  return {
    async serve({ page }) {
      await page.exposeFunction('__roomServer', (name, ...args) => requests[name](page, ...args));
      await page.evaluate(installClient);
    },
  };
}

/** Runs in the page. */
function installClient() {
  const server = globalThis.__roomServer;

  class Participant {
    trackPublications = new Map();
    constructor(facts) {
      Object.assign(this, facts);
    }
    getTrackPublication(source) {
      return this.trackPublications.get(source);
    }
    addTrack(source, mediaStreamTrack) {
      const track = {
        mediaStreamTrack,
        isLocal: this.isLocal,
        attach: (element) => (element.srcObject = new MediaStream([mediaStreamTrack])),
        detach: (element) => (element.srcObject = null),
      };
      this.trackPublications.set(source, { source, track, isSubscribed: true, setEnabled() {} });
    }
  }

  /** The engine listens on every interface but names only its default one, so the address is replaced. */
  async function describe(peer) {
    const gathered = new Promise(
      (resolve) => (peer.onicecandidate = ({ candidate }) => candidate || resolve()),
    );
    await peer.setLocalDescription();
    await gathered;
    return peer.localDescription.sdp.replace(
      /^(a=candidate:(?:\S+ ){4})\S+/gm,
      (_, head) => `${head}127.0.0.1`,
    );
  }

  class Room {
    remoteParticipants = new Map();
    canPlaybackAudio = true;
    #listeners = [];
    #peers = [];

    localParticipant = new Participant({
      isLocal: true,
      publishData: (bytes, { topic }) => server('broadcast', 'data', [...bytes], topic),
      publishTrack: async (track, { source }) => {
        this.localParticipant.addTrack(source, track);
        this.emit('LocalTrackPublished');
        for (const identity of this.remoteParticipants.keys()) this.#send(source, track, identity);
      },
      unpublishTrack: async (track) => {
        const { trackPublications } = this.localParticipant;
        const { source } = [...trackPublications.values()].find(
          (one) => one.track.mediaStreamTrack === track,
        );
        trackPublications.delete(source);
        this.emit('LocalTrackUnpublished');
        await server('broadcast', 'unpublished', source);
      },
    });

    connect(_url, token) {
      globalThis.__room = this;
      return server('join', token);
    }
    async disconnect() {
      for (const peer of this.#peers) peer.close();
      await server('leave');
    }
    on(event, listener) {
      this.#listeners.push({ event, listener });
      return this;
    }
    emit(name, ...args) {
      for (const { event, listener } of this.#listeners) if (event === name) listener(...args);
    }

    hear(message, ...args) {
      const facts = args.pop();
      if (message === 'arrived') this.remoteParticipants.set(facts.identity, new Participant(facts));
      return this[message](this.remoteParticipants.get(facts.identity), ...args);
    }
    arrived(sender) {
      this.emit('ParticipantConnected', sender);
      for (const { source, track } of this.localParticipant.trackPublications.values()) {
        this.#send(source, track.mediaStreamTrack, sender.identity);
      }
    }
    left(sender) {
      this.remoteParticipants.delete(sender.identity);
      this.emit('ParticipantDisconnected', sender);
    }
    data(sender, bytes, topic) {
      this.emit('DataReceived', Uint8Array.from(bytes), sender, 0, topic);
    }
    unpublished(sender, source) {
      sender.trackPublications.delete(source);
      this.emit('TrackUnsubscribed');
    }
    async offered(sender, source, sdp) {
      const peer = this.#newPeer();
      await peer.setRemoteDescription({ type: 'offer', sdp });
      sender.addTrack(source, peer.getReceivers()[0].track);
      this.emit('TrackSubscribed');
      return describe(peer);
    }

    async #send(source, track, identity) {
      const peer = this.#newPeer();
      peer.addTrack(track);
      const sdp = await server('offer', identity, source, await describe(peer));
      await peer.setRemoteDescription({ type: 'answer', sdp });
    }
    #newPeer() {
      this.#peers.push(new RTCPeerConnection());
      return this.#peers.at(-1);
    }
  }

  const RoomEvent = new Proxy({}, { get: (_, name) => name });
  globalThis.LivekitClient = { Room, RoomEvent, VideoPresets: { h360: {} } };
}
