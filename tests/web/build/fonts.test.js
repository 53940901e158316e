import assert from 'node:assert/strict';
import { test } from 'node:test';
import { addFonts } from '../../../web/build/fonts.js';
import { Site } from '../../../web/build/site.js';

/** The pieces of the Chinese faces that hold a character, read back from the style sheet that was built. */
function piecesHolding(stylesheet, character) {
  const code = character.codePointAt(0);
  return [...stylesheet.matchAll(/url\('\/(fonts\/[^']+)'\)[^}]*unicode-range:([^}]+)/g)]
    .filter(([, , ranges]) =>
      ranges.split(',').some((range) => {
        const [first, last = first] = range
          .replace('U+', '')
          .split('-')
          .map((hex) => parseInt(hex, 16));
        return code >= first && code <= last;
      }),
    )
    .map(([, file]) => file);
}

test('the first screen asks at once for the pieces of its own text, in both weights, and not for the rest', async () => {
  const site = new Site();
  const firstScreen = await addFonts(site);
  const stylesheet = site.get('chinese-fonts.css').toString();

  for (const character of ['首', '页', '词', '书', '复', '习']) {
    const pieces = piecesHolding(stylesheet, character);
    assert.equal(pieces.length, 2, character);
    for (const piece of pieces) assert.ok(firstScreen.includes(piece), `${character} in ${piece}`);
  }
  // A rare character of a book's text is not on the first screen's own text.
  const rare = piecesHolding(stylesheet, '鬣');
  assert.equal(rare.length, 2);
  for (const piece of rare) assert.ok(!firstScreen.includes(piece), piece);
  for (const file of firstScreen) assert.ok(site.get(file), file);
  assert.ok(firstScreen.length < 40, `${firstScreen.length} pieces`);
});
