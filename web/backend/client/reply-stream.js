import { errorDetails, errorWith } from '../../lib/errors.js';

/** @import { Row } from './types.js' */

const MAX_STREAM_BYTES = 2 * 1024 * 1024;

const interrupted = () => errorWith('AI 回复中断，请稍后继续', { code: 'ASSISTANT_STREAM_INTERRUPTED' });

/**
 * Reads a reply that arrives as one JSON event per line, and returns its `result` or `error` event.
 * @param {Response} response
 * @param {{ onDelta: (text: string) => void, assertCurrent: () => void }} listener
 * @returns {Promise<Row>}
 */
export async function readReplyStream(response, { onDelta, assertCurrent }) {
  for await (const line of readLines(response)) {
    if (!line.trim()) continue;
    assertCurrent();
    const event = parseEvent(line);
    if (event.type !== 'delta') return event;
    onDelta(event.text);
  }
  throw interrupted();
}

/**
 * @param {string} line
 * @returns {Row}
 */
function parseEvent(line) {
  let event;
  try {
    event = JSON.parse(line);
  } catch {
    throw interrupted();
  }
  if (event?.type === 'delta' && typeof event.text === 'string') return event;
  if (event?.type === 'result' && 'result' in event) return event;
  if (event?.type === 'error' && typeof event.error === 'string') return event;
  throw interrupted();
}

/** @param {Response} response */
async function* readLines(response) {
  if (!response.body) return;
  const reader = response.body.getReader();
  const decoder = new TextDecoder('utf-8', { fatal: true });
  let bytes = 0;
  let unfinished = '';
  try {
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
      bytes += chunk.value.byteLength;
      if (bytes > MAX_STREAM_BYTES) throw interrupted();
      const lines = (unfinished + decoder.decode(chunk.value, { stream: true })).split('\n');
      unfinished = lines.pop() ?? '';
      yield* lines;
    }
    yield unfinished + decoder.decode();
  } catch (error) {
    throw errorDetails(error).name === 'AbortError' ? error : interrupted();
  } finally {
    reader.cancel().catch(() => {});
  }
}
