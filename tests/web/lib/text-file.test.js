import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeText } from '../../../web/lib/text-file.js';

const bytes = (...parts) => Uint8Array.from(Buffer.concat(parts.map((part) => Buffer.from(part)))).buffer;
/** The start of a PNG, and pixels as a compressor leaves them: every byte value about as often. */
const picture = bytes(
  [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
  [...Array(4096).keys()].map((i) => (i * 97) % 256),
);

test('a text is read in its encoding, and anything else is refused however it is named', () => {
  const texts = [
    [bytes('The cat sat.\r\n\tOn the mat.'), 'The cat sat.\r\n\tOn the mat.'],
    [bytes([0xef, 0xbb, 0xbf], '猫 cat'), '猫 cat'],
    [bytes([0xff, 0xfe], Buffer.from('cat 猫', 'utf16le')), 'cat 猫'],
    [bytes('a stray\0 zero'), 'a stray\0 zero'],
  ];
  for (const [content, text] of texts) assert.equal(decodeText(content), text);
  // An older Chinese encoding: its English is read, whatever becomes of the rest.
  assert.match(decodeText(bytes('apple ', [0xc6, 0xbb, 0xb9, 0xfb])), /^apple /);

  for (const content of [picture, bytes([0xff, 0xfe], picture.slice(2)), bytes('\0\x01\x02\x03')])
    assert.throws(() => decodeText(content), /所选文件不是文字文件/);
});
