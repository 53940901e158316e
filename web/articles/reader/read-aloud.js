// Speaks a text piece by piece, and tells where it is.
import { isAbortError } from '../../lib/errors.js';
import { splitParagraphs, splitSentences } from '../../lib/sentences.js';
import { languageOf } from './alignment.js';

/** @import { SpeechAdapter } from '../../dictionary/speech/speech-adapter.js' */

export const SPEECH_CHUNK_CHARS = 1500;
/** Short, so that a change of rate has little to begin again. */
export const SPEECH_RESTART_CHUNK_CHARS = 240;
const SHORTEST_CHUNK_LIMIT = 100;

/**
 * A text's sentences, the long ones cut at a blank.
 * @param {string} text
 * @param {number} [limit]
 */
export function speechChunks(text, limit = SPEECH_CHUNK_CHARS) {
  const language = languageOf(text);
  return splitParagraphs(text)
    .flatMap((paragraph) => splitSentences(paragraph, language))
    .flatMap((sentence) => piecesOf(sentence, Math.max(SHORTEST_CHUNK_LIMIT, limit)));
}

/** @param {string} text */
export function readingSpeechChunks(text) {
  return speechChunks(text, SPEECH_RESTART_CHUNK_CHARS);
}

/**
 * @param {string} sentence
 * @param {number} limit
 */
function piecesOf(sentence, limit) {
  const pieces = [];
  let rest = sentence;
  while (rest.length > limit) {
    const blank = rest.lastIndexOf(' ', limit);
    const end = blank < limit / 2 ? limit : blank;
    pieces.push(rest.slice(0, end));
    rest = rest.slice(end).trimStart();
  }
  return [...pieces, rest];
}

/**
 * @param {object} options
 * @param {Pick<SpeechAdapter, 'speak'>} options.adapter
 * @param {() => number} options.getRate
 * @param {(row: SentenceRow, offset: number) => void} options.onPosition the offset is in the row's text
 */
export function createReadAloud({ adapter, getRate, onPosition }) {
  /** @type {{ utterance: AbortController } | null} */
  let reading = null;

  /**
   * Resolves at the end, or when it is stopped or another voice takes over.
   * @param {SentenceRow[]} rows
   * @param {string} lang
   */
  async function read(rows, lang) {
    stop();
    const own = (reading = { utterance: new AbortController() });

    /** @type {(row: SentenceRow, from: number, to: number) => Promise<void>} */
    async function speak(row, from, to) {
      let reached = from;
      const { signal } = (own.utterance = new AbortController());
      /** @param {{ charIndex: number }} word */
      const onBoundary = ({ charIndex }) => onPosition(row, (reached = from + charIndex));
      onPosition(row, from);
      try {
        // A synthesiser would pause at the line ends of a wrapped sentence.
        const text = row.text.slice(from, to).replace(/\s/g, ' ');
        await adapter.speak(text, { lang, rate: getRate(), signal, onBoundary });
      } catch (error) {
        if (!signal.aborted || reading !== own) throw error;
        await speak(row, reached, to);
      }
    }

    try {
      for (const row of rows) {
        let end = 0;
        for (const piece of readingSpeechChunks(row.text)) {
          if (reading !== own) return;
          const start = row.text.indexOf(piece, end);
          end = start + piece.length;
          await speak(row, start, end);
        }
      }
    } catch (error) {
      if (!isAbortError(error)) throw error;
    } finally {
      if (reading === own) reading = null;
    }
  }

  function stop() {
    const stopped = reading;
    reading = null;
    stopped?.utterance.abort();
  }

  return {
    read,
    stop,
    isReading: () => reading !== null,
    /** Goes on from the last word reached, at the rate that holds now. */
    restartPiece: () => reading?.utterance.abort(),
  };
}
