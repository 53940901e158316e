import { readFile } from 'node:fs/promises';
import { openSync } from 'fontkit';

/** @import { Site } from './site.js' */

const CHINESE = 'node_modules/@fontsource/noto-sans-sc';
const LATIN = 'node_modules/@fontsource/noto-sans';

/** The style sheet that declares the Chinese faces, written here because it follows the package's subsets. */
const CHINESE_FACES_STYLESHEET = 'chinese-fonts.css';

/**
 * Served name to source. web/ui/styles/fonts.css declares the other faces. The whole Chinese files are for
 * printed documents, which embed them; the screen loads the numbered pieces that its text needs.
 */
/** @type {Record<string, string>} */
const FONT_FILES = {
  'LumaquillCJK.woff2': `${CHINESE}/files/noto-sans-sc-chinese-simplified-400-normal.woff2`,
  'LumaquillCJK-Semibold.woff2': `${CHINESE}/files/noto-sans-sc-chinese-simplified-600-normal.woff2`,
  'LumaquillLatin.woff2': `${LATIN}/files/noto-sans-latin-400-normal.woff2`,
  'LumaquillLatin-Semibold.woff2': `${LATIN}/files/noto-sans-latin-600-normal.woff2`,
  'LumaquillIPA.woff2': `${LATIN}/files/noto-sans-latin-ext-400-normal.woff2`,
  'LumaquillGreek.woff2': `${LATIN}/files/noto-sans-greek-400-normal.woff2`,
  'OFL.txt': `${CHINESE}/LICENSE`,
  'OFL-NotoSans.txt': `${LATIN}/LICENSE`,
};

/** Up to 500 is regular, anything heavier is semibold. */
const CHINESE_WEIGHTS = [
  { name: 'LumaquillCJK', weight: 400, range: '100 500' },
  { name: 'LumaquillCJK-Semibold', weight: 600, range: '501 900' },
];

const README = `# Fonts

The LumaquillCJK files are Noto Sans SC (OFL.txt). The other files are Noto Sans (OFL-NotoSans.txt).
They are the Fontsource packages' subsets, unchanged but for their file names, under the SIL Open Font License 1.1.
LumaquillCJK.woff2 and LumaquillCJK-Semibold.woff2 hold all of simplified Chinese; the numbered files are the
package's smaller pieces of the same font, of which a page fetches only those that its text needs.
`;

/**
 * The sources of the text on the first screen: the home page, the navigation and the title bar. The page asks
 * for the fonts of their characters at once, so that the first layout needs no system font and no second one
 * follows when the pieces arrive.
 */
const FIRST_SCREEN_SOURCES = [
  'web/index.html',
  'web/app/routes/chrome.js',
  'web/home/view.js',
  'web/home/shortcut-list.js',
];
/** Below this the Latin font draws the text. */
const FIRST_NON_LATIN = 0x2000;
const LATIN_FILES = ['LumaquillLatin.woff2', 'LumaquillLatin-Semibold.woff2'];

/**
 * Adds the fonts and their style sheet.
 * @param {Site} site
 * @returns {Promise<string[]>} the served names of the files that the first screen needs
 */
export async function addFonts(site) {
  site.add('fonts/README.md', README);
  /** @type {Record<string, string>} the package's pieces, such as `[119]`, to their characters */
  const pieces = JSON.parse(await readFile(`${CHINESE}/unicode.json`, 'utf8'));
  const files = { ...FONT_FILES };
  const faces = [];
  const firstScreen = await firstScreenCharacters();
  const firstScreenFiles = [...LATIN_FILES];
  for (const { name, weight, range } of CHINESE_WEIGHTS) {
    for (const piece of chinesePieces(pieces, FONT_FILES[`${name}.woff2`])) {
      const file = piece.number === undefined ? `${name}.woff2` : `${name}-${piece.number}.woff2`;
      if (piece.number !== undefined && piece.characters.some((character) => firstScreen.has(character)))
        firstScreenFiles.push(file);
      if (piece.number !== undefined) {
        files[file] = `${CHINESE}/files/noto-sans-sc-${piece.number}-${weight}-normal.woff2`;
      }
      faces.push(
        `@font-face{font-family:'Lumaquill CJK';font-weight:${range};font-display:swap;` +
          `src:url('/fonts/${file}') format('woff2');unicode-range:${unicodeRange(piece.characters)}}`,
      );
    }
  }
  site.add(CHINESE_FACES_STYLESHEET, `${faces.join('\n')}\n`);
  await Promise.all(Object.entries(files).map(([name, source]) => site.copy(`fonts/${name}`, source)));
  return firstScreenFiles.map((file) => `fonts/${file}`);
}

/** The Chinese characters of the first screen's own text, beyond what the Latin font holds. */
async function firstScreenCharacters() {
  const texts = await Promise.all(FIRST_SCREEN_SOURCES.map((source) => readFile(source, 'utf8')));
  const characters = Array.from(texts.join(''), (character) => character.codePointAt(0) ?? 0);
  return new Set(characters.filter((character) => character >= FIRST_NON_LATIN));
}

/**
 * The numbered pieces, each limited to the characters of the whole file, so that the screen shows exactly
 * the characters it showed from the whole file; and last the whole file for the few that no piece holds.
 * The pieces hold more (symbols, emoji, traditional characters), which stay with the system's fonts.
 * @param {Record<string, string>} pieces
 * @param {string} wholeFile
 * @returns {{ number?: string, characters: number[] }[]}
 */
function chinesePieces(pieces, wholeFile) {
  const whole = new Set(openSync(wholeFile).characterSet);
  const result = [];
  const held = new Set();
  for (const [key, ranges] of Object.entries(pieces)) {
    const number = /^\[(\d+)\]$/.exec(key)?.[1];
    if (number === undefined) continue;
    const characters = charactersOf(ranges).filter((character) => whole.has(character));
    for (const character of characters) held.add(character);
    if (characters.length) result.push({ number, characters });
  }
  const rest = [...whole].filter((character) => !held.has(character));
  return rest.length ? [...result, { characters: rest }] : result;
}

/** @param {string} ranges such as `U+4e00-4e09,U+4e0b` */
function charactersOf(ranges) {
  return ranges.split(',').flatMap((range) => {
    const [first, last = first] = range
      .trim()
      .replace(/^U\+/i, '')
      .split('-')
      .map((hex) => parseInt(hex, 16));
    return Array.from({ length: last - first + 1 }, (_, index) => first + index);
  });
}

/** @param {number[]} characters */
function unicodeRange(characters) {
  const sorted = [...characters].sort((left, right) => left - right);
  const ranges = [];
  for (let start = 0; start < sorted.length;) {
    let end = start;
    while (sorted[end + 1] === sorted[end] + 1) end++;
    const hex = (/** @type {number} */ index) => sorted[index].toString(16);
    ranges.push(end === start ? `U+${hex(start)}` : `U+${hex(start)}-${hex(end)}`);
    start = end + 1;
  }
  return ranges.join(',');
}
