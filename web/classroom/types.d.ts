interface App {
  classroom: ReturnType<typeof LumaquillClassroom.create>;
}

interface ClassroomStudent {
  id: string;
  name: string;
}

/** One opening of the classroom's dialog, from choosing students to leaving the room. */
interface LessonRun {
  readonly teaching: boolean;
  readonly dialog: ReturnType<typeof import('./dialog.js').openDialog>;
  /** Aborted when the run closes. */
  readonly signal: AbortSignal;
  classId: string | null;
  roster: ClassroomStudent[];
  lesson: ReturnType<typeof import('./lesson.js').createLesson> | null;
  /** It is still the current run, of the same account in the same role. */
  isLive(): boolean;
  /** Sends one `classroom` action about this lesson. */
  call(action: string, data?: object, options?: { keepalive?: boolean }): Promise<any>;
}

interface LessonHistoryRow {
  size: number;
  attendeeNames?: string[];
  attended?: number;
  teacherName?: string;
  joinedAt?: string;
  startedAt?: string;
  endedAt?: string | null;
  active: boolean;
}

/** Fractions of an anchor's rectangle, or pixels of the card. */
type InkPoint = [x: number, y: number];

interface InkPlace {
  /** The part of the card that the line moves with; empty for the card itself. */
  selector: string;
  /** The only tab on which it shows; empty for all. */
  tab: string;
  points: InkPoint[];
}

interface StrokeLine extends InkPlace {
  /** Null for the eraser. */
  color: string | null;
}

interface TextLine extends InkPlace {
  text: string;
  color: string;
  size: number;
  /** The version that it replaced. */
  previous: TextLine | null;
}

type InkLine = StrokeLine | TextLine;

// What the libraries publish once they are loaded.
declare var LivekitClient: typeof import('livekit-client') | undefined;
declare var WebMMuxer: typeof import('webm-muxer') | undefined;

declare module '@jitsi/rnnoise-wasm/dist/rnnoise.js' {
  export interface Rnnoise {
    HEAPF32: Float32Array;
    _malloc(bytes: number): number;
    _rnnoise_create(): number;
    _rnnoise_process_frame(state: number, output: number, input: number): number;
  }
  export default function createRnnoise(options: { wasmBinary: ArrayBuffer }): Promise<Rnnoise>;
}

// The engine has these, and the standard typings do not.
declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(
  name: string,
  processor: new (options: any) => AudioWorkletProcessor,
): void;
declare var MediaStreamTrackProcessor:
  (new (init: { track: MediaStreamTrack }) => { readable: ReadableStream<AudioData> }) | undefined;
declare var showDirectoryPicker:
  ((options: { id: string; mode: 'readwrite' }) => Promise<FileSystemDirectoryHandle>) | undefined;
