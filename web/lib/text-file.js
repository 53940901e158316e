// Reads a file that should hold text, and refuses one that only has the name of a text file.

export const NOT_TEXT = '所选文件不是文字文件，请选择保存为纯文本的 TXT 文件';

/** @type {Record<string, string>} By a file's first two bytes, in hexadecimal. */
const ENCODINGS = { fffe: 'utf-16le', feff: 'utf-16be' };
/** Text has almost none of these; in a picture or an archive about one byte in ten is one. */
const MOST_CONTROL_SHARE = 0.01;
/** A stray one, such as a zero left by an editor, in however short a text. */
const STRAY_CONTROLS = 2;
/** Tab, line feed, vertical tab, form feed, carriage return and escape occur in text. */
const TEXT_CONTROLS = new Set([0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x1b]);
/** What the decoder puts in place of what it could not read. */
const REPLACEMENT = 0xfffd;

/**
 * The text of a file's bytes: UTF-16 by its byte-order mark, else UTF-8. English reads the same in UTF-8
 * and in the older Chinese encodings, so those are read as UTF-8 as well.
 * @param {ArrayBuffer} content
 * @returns {string}
 */
export function decodeText(content) {
  const bytes = new Uint8Array(content);
  const mark = Array.from(bytes.subarray(0, 2), (byte) => byte.toString(16)).join('');
  const encoding = ENCODINGS[mark];
  const text = new TextDecoder(encoding ?? 'utf-8').decode(bytes);
  if (!looksLikeText(text, { undecodable: Boolean(encoding) })) throw new Error(NOT_TEXT);
  return text;
}

/**
 * More than a few control characters is not text. Bytes below 0x80 decode to themselves, so the decoded
 * text tells as much as the bytes. A file marked as UTF-16 must also decode: pairs of random bytes often
 * do not, while the older Chinese encodings read as UTF-8 never do.
 * @param {string} text
 * @param {{ undecodable: boolean }} options whether characters that did not decode count too
 */
function looksLikeText(text, { undecodable }) {
  const most = Math.max(STRAY_CONTROLS, text.length * MOST_CONTROL_SHARE);
  let suspects = 0;
  for (let index = 0; index < text.length; index++) {
    const code = text.charCodeAt(index);
    const isControl = code < 0x20 && !TEXT_CONTROLS.has(code);
    if ((isControl || (undecodable && code === REPLACEMENT)) && ++suspects > most) return false;
  }
  return true;
}
