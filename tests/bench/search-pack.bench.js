// Whole `search_local_pack` calls on the shipped pack, and mistyped words against Debian's sdcv.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import initSqlJs from 'sql.js';
import { BUILD, homeEnvironment } from '../e2e/support/host.js';
import { temporaryDirectory } from '../e2e/support/index.js';
import { median, printFigure, scoped } from './support/index.js';

const RELEASE = `${BUILD}/content/releases/search-packs/v2`;
const TIMER = `${BUILD}/release/tests/programs/search-timer`;
const OUTPUT = { encoding: 'utf8', maxBuffer: Infinity };
const QUERIES = 500;
const MOST_ENGLISH_MS = 2;
const MOST_CHINESE_MS = 10;

/** Puts the shipped pack in place, and returns its words, phrases and Chinese terms. */
async function installPack(directory) {
  const manifest = readFileSync(`${RELEASE}/latest.json`, 'utf8');
  const bytes = gunzipSync(readFileSync(`${RELEASE}/${JSON.parse(manifest).artifact}`));
  writeFileSync(`${directory}/active.json`, manifest);
  writeFileSync(`${directory}/active.sqlite`, bytes);

  const { Database } = await initSqlJs();
  const pack = new Database(bytes);
  const rows = (sql) => pack.exec(sql)[0].values;
  return {
    // The order that sdcv's index must have.
    entries: rows('SELECT normalized_text, meaning_zh FROM entries GROUP BY 1 ORDER BY 1'),
    chineseTerms: rows('SELECT DISTINCT normalized_term FROM chinese_terms').flat(),
  };
}

/** The same entries as a dictionary for sdcv: a text of meanings, an index into it, and a description. */
function writeYardstickDictionary(directory, entries) {
  let offset = 0;
  const index = Buffer.concat(
    entries.flatMap(([word, meaning]) => {
      const place = Buffer.alloc(8);
      place.writeUInt32BE(offset);
      place.writeUInt32BE(Buffer.byteLength(meaning), 4);
      offset += Buffer.byteLength(meaning);
      return [Buffer.from(`${word}\0`), place];
    }),
  );
  const description = [
    "StarDict's dict ifo file",
    'version=2.4.2',
    'bookname=pack',
    `wordcount=${entries.length}`,
    `idxfilesize=${index.length}`,
    'sametypesequence=m',
  ];
  mkdirSync(directory);
  writeFileSync(`${directory}/pack.ifo`, `${description.join('\n')}\n`);
  writeFileSync(`${directory}/pack.idx`, index);
  writeFileSync(`${directory}/pack.dict`, entries.map(([, meaning]) => meaning).join(''));
}

/** Milliseconds for each word, without the program's start. */
function timeYardstick(directory, words) {
  const env = homeEnvironment(directory);
  const options = [
    '--non-interactive',
    '--json-output',
    '--only-data-dir',
    '--data-dir',
    `${directory}/sdcv`,
  ];
  const run = (queries) => {
    const started = performance.now();
    execFileSync('sdcv', [...options, ...queries], { ...OUTPUT, env });
    return performance.now() - started;
  };
  const first = words.slice(0, 1);
  run(first); // It caches its index on the first run.
  return (run(words) - run(first)) / (words.length - 1);
}

function timeSearches(directory, queries) {
  const { verifyMs, searches } = JSON.parse(execFileSync(TIMER, [directory, ...queries], OUTPUT));
  return { verifyMs, times: searches.map(({ ms }) => ms), hits: searches.map(({ hits }) => hits) };
}

function spread(items) {
  return Array.from({ length: QUERIES }, (_, at) => items[Math.floor((at * items.length) / QUERIES)]);
}

function swapMiddleLetters(text) {
  const at = Math.floor(text.length / 2);
  return text.slice(0, at - 1) + text[at] + text[at - 1] + text.slice(at + 1);
}

const mean = (values) => values.reduce((sum, value) => sum + value) / values.length;

await scoped(async (t) => {
  const directory = temporaryDirectory(t);
  const { entries, chineseTerms } = await installPack(directory);
  const texts = entries.map(([text]) => text);
  const known = new Set(texts);
  const words = texts.filter((text) => /^[a-z]+$/.test(text));
  const mistypable = spread(words.filter((word) => word.length > 3 && !known.has(swapMiddleLetters(word))));
  const phrases = spread(texts.filter((text) => text.includes(' ')));

  const kinds = [
    ['English word', spread(words), MOST_ENGLISH_MS],
    ['English, first three letters', spread(words).map((word) => word.slice(0, 3)), MOST_ENGLISH_MS],
    ['English phrase, mistyped', phrases.map(swapMiddleLetters), MOST_ENGLISH_MS],
    ['Chinese', spread(chineseTerms), MOST_CHINESE_MS],
  ];
  for (const [name, queries, atMost] of kinds) {
    printFigure(`${name}, median`, median(timeSearches(directory, queries).times), 'ms', { atMost });
  }

  const mistyped = mistypable.map(swapMiddleLetters);
  const { verifyMs, times, hits } = timeSearches(directory, mistyped);
  writeYardstickDictionary(`${directory}/sdcv`, entries);
  const yardstickMs = timeYardstick(directory, mistyped);
  const found = mistypable.filter((word, at) =>
    hits[at].some((hit) => hit.display_text.toLowerCase() === word),
  );
  printFigure('Mistyped word by sdcv, mean', yardstickMs, 'ms');
  printFigure('Mistyped word, mean', mean(times), 'ms', { atMost: yardstickMs });
  printFigure('Mistyped words whose original is among the hits', (found.length / QUERIES) * 100, '%');
  printFigure('Full verification, once for each start', verifyMs, 'ms');
});
