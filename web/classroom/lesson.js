import { delay } from '../lib/async.js';
import { warn } from '../lib/errors.js';
import { startDevices } from './devices/devices.js';
import { startHeartbeat } from './heartbeat.js';
import { lessonRecorder } from './recording/recorder.js';
import { CARD_TOPIC, END_PACKET, END_TOPIC, isEndPacket } from './room/packets.js';
import { isTeacher } from './room/participants.js';
import { createStudentStage } from './room/student-stage.js';
import { createTiles } from './room/tiles.js';
import { showRoom } from './room/view.js';
import { createViewing } from './room/viewing.js';
import { shareStudy } from './stage/share-study.js';
import { createTimer, every } from './timers.js';

/** @import { RemoteParticipant } from 'livekit-client' */

const LOST = '课堂已结束或连接中断';
const INSPECTION_MS = 1150;
const FAREWELL_WAIT_MS = 300;
/** A newcomer's data channel may not be open yet at the first of these. */
const WELCOME_SNAPSHOTS_MS = [550, 2600];

/**
 * The time in the room. Everything here ends with the run's signal; `stop` then leaves the room itself.
 * @param {LessonRun} run
 * @param {object} options
 * @param {typeof import('livekit-client')} options.livekit
 * @param {HTMLElement} options.studyRoot
 * @param {() => string} options.studyKey
 * @param {(text: string) => void} options.toast
 * @param {(reason: string) => void} options.leave closes the run without ending the lesson
 */
export function createLesson(run, { livekit, studyRoot, studyKey, toast, leave }) {
  const { dialog, teaching, signal } = run;
  const room = new livekit.Room({
    adaptiveStream: false,
    dynacast: false,
    // The client would leave first, which reads as a lost connection and leaves the lesson open.
    disconnectOnPageLeave: false,
    videoCaptureDefaults: { resolution: livekit.VideoPresets.h360.resolution },
    publishDefaults: { simulcast: true, videoCodec: 'vp8' },
  });
  const participant = room.localParticipant;
  const { tip, showCount, showSoundButton } = showRoom(run);
  const viewing = createViewing(run);
  const tiles = createTiles(dialog.part('tiles'), room, { onOwnCameraLost: () => devices?.dropCamera() });
  const stage = teaching ? null : createStudentStage(run, room);

  let connected = false;
  /** @type {ReturnType<typeof startDevices> | undefined} */
  let devices;
  /** @type {ReturnType<typeof shareStudy> | undefined} */
  let sharing;
  /** @type {ReturnType<typeof lessonRecorder> | undefined} */
  let recorder;

  /**
   * @param {string} url
   * @param {string} token
   */
  async function connect(url, token) {
    await room.connect(url, token);
    if (signal.aborted) return room.disconnect();
    connected = true;
    followRoom();
    followPage();
    sync();
    showSoundButton(!room.canPlaybackAudio);
    devices = startDevices(run, participant, tip);
    startHeartbeat(run, { onLost: () => leave(LOST), tip });
    if (teaching) startTeaching();
  }

  function startTeaching() {
    const onPaint = () => recorder?.paint();
    sharing = shareStudy({ studyRoot, studyKey, dialog, room, tip, onPaint, signal });
    const { canvas, drawRecording } = sharing;
    recorder = lessonRecorder({ room, canvas, drawRecording, dialog, tip, toast, signal });
  }

  function followRoom() {
    const events = livekit.RoomEvent;
    const changes = /** @type {const} */ ([
      events.ParticipantConnected,
      events.ParticipantDisconnected,
      events.TrackPublished,
      events.TrackUnpublished,
      events.TrackSubscribed,
      events.TrackUnsubscribed,
      events.TrackMuted,
      events.TrackUnmuted,
      events.LocalTrackPublished,
      events.LocalTrackUnpublished,
    ]);
    // Some of these are announced just before the room's own lists change.
    for (const change of changes) room.on(change, () => queueMicrotask(sync));
    room
      .on(events.ParticipantConnected, welcome)
      .on(events.ParticipantDisconnected, (gone) => isTeacher(gone) && stage?.forgetTeacher())
      .on(events.DataReceived, (packet, sender, _kind, topic) => receive(packet, sender, topic))
      .on(events.ActiveSpeakersChanged, tiles.highlight)
      .on(events.AudioPlaybackStatusChanged, () => signal.aborted || showSoundButton(!room.canPlaybackAudio))
      .on(events.Reconnecting, () => tip('正在重连…'))
      .on(events.Reconnected, () => {
        tip('已重新连接');
        repair();
      })
      .on(events.Disconnected, () => leave(LOST));
  }

  function followPage() {
    every(INSPECTION_MS, inspect, signal);
    document.addEventListener('visibilitychange', repair, { signal });
    for (const event of ['pageshow', 'online']) window.addEventListener(event, repair, { signal });
    dialog.onClick('sound', () => room.startAudio().catch(() => tip('请允许播放声音')));
  }

  /** Brings everything that shows or plays a track in line with the room. */
  function sync() {
    if (signal.aborted) return;
    showCount(room.remoteParticipants.size + 1);
    tiles.sync();
    stage?.sync();
    recorder?.syncAudio();
  }

  function inspect() {
    if (document.hidden) return;
    for (const remote of room.remoteParticipants.values()) {
      for (const publication of remote.trackPublications.values()) {
        if (!publication.isSubscribed) publication.setSubscribed(true);
      }
    }
    for (const video of videos()) video.inspect();
  }

  function repair() {
    if (document.hidden || signal.aborted) return;
    sync();
    for (const video of videos()) video.repair();
    inspect();
    sharing?.refresh();
  }

  function videos() {
    return [...tiles.videos(), ...(stage ? [stage.video] : [])];
  }

  function welcome() {
    for (const wait of WELCOME_SNAPSHOTS_MS) createTimer(() => sharing?.snapshot(), signal).start(wait);
  }

  /**
   * @param {Uint8Array} packet
   * @param {RemoteParticipant | undefined} sender
   * @param {string | undefined} topic
   */
  function receive(packet, sender, topic) {
    if (!stage || !sender || !isTeacher(sender) || signal.aborted) return;
    if (topic === CARD_TOPIC) stage.receive(packet, sender.identity);
    else if (topic === END_TOPIC && isEndPacket(packet)) leave('课堂已结束');
  }

  /** @param {boolean} announceEnd */
  async function stop(announceEnd) {
    tiles.clear();
    if (announceEnd && connected) {
      const farewell = participant.publishData(END_PACKET, { reliable: true, topic: END_TOPIC });
      await Promise.race([farewell.catch(warn('The end was not announced')), delay(FAREWELL_WAIT_MS)]);
    }
    await room.disconnect();
  }

  /** True when there was a view or a tool to leave. */
  function stepBack() {
    return viewing.stepBack() || Boolean(sharing?.putToolsAway());
  }

  return { connect, stop, stepBack };
}
