import { ContentError } from '../content-error.js';
import { contentVersion } from '../digest.js';
import { phraseKey } from '../lexicon/ids.js';
import { PHRASES_FILE } from '../lexicon/model.js';
import { hasChinese, normalize } from '../lexicon/text.js';
import { readTsv } from '../readers.js';

/** @typedef {import('../lexicon/model.js').Phrase} Phrase */
/** @typedef {import('../lexicon/model.js').PhraseBook} PhraseBook */

const BOOKS_TABLE = 'content/lexicon/phrase-books.tsv';
const LISTS_FOLDER = 'content/phrases';
const PHRASE_PATTERN = /^[a-z'-]+(?: [a-z'-]+)+$/;

/**
 * @param {string} file
 * @param {Map<string, Phrase>} phrases the phrases read so far, which this list's are added to
 * @returns {string[]} the list's keys
 */
export function readPhraseList(file, phrases) {
  return readTsv(file, ['display', 'meaning']).map(({ display, meaning, line }) => {
    const normalized = normalize(display);
    const key = phraseKey(normalized);
    if (!PHRASE_PATTERN.test(normalized)) throw new ContentError(file, line, `"${display}" is not a phrase`);
    if (!hasChinese(meaning)) throw new ContentError(file, line, 'the meaning is not Chinese');
    if (phrases.has(key)) throw new ContentError(file, line, `"${display}" is already listed`);
    phrases.set(key, { key, display, normalized, meaning });
    return key;
  });
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [BOOKS_TABLE, LISTS_FOLDER],
  run(context) {
    /** @type {Map<string, Phrase>} */
    const byKey = new Map();
    const rows = readTsv(BOOKS_TABLE, ['code', 'name', 'exam', 'level', 'list']);
    /** @type {PhraseBook[]} */
    const books = rows.map(({ code, name, exam, level, list, file, line }) => {
      if (level !== 'core' && level !== 'extended')
        throw new ContentError(file, line, `unknown level "${level}"`);
      return {
        code,
        name,
        exam,
        level,
        sourceFile: list,
        keys: readPhraseList(`${LISTS_FOLDER}/${list}`, byKey),
      };
    });
    const phrases = [...byKey.values()];
    context.writeJson(PHRASES_FILE, { version: contentVersion('phrases', [phrases, books]), phrases, books });
  },
};
