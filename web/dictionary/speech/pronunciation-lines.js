import { shared } from '../../lib/async.js';
import { findAll } from '../../lib/dom.js';
import { warn } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import { isUuid } from '../../lib/ids.js';
import { contentTypeOf, isPrivateContent, studyItemCacheKey, wordIdOf } from '../../lib/items.js';
import { accentButtons, ipaLines, ownPronunciations, readAloudButton } from './pronunciation-markup.js';

/** @import { PronunciationRow } from './pronunciation-markup.js' */
/** @typedef {Partial<StudyItem> & { word: string }} Word */

/**
 * The transcriptions under a word. Lines that are on the screen redraw themselves when more becomes known.
 * @param {App} app
 */
export function createPronunciationLines(app) {
  /** @type {Map<string, PronunciationRow[]>} The server's rows, by item identity. */
  const loaded = new Map();
  /** @type {Map<string, Promise<void>>} */
  const loading = new Map();
  /** @type {Map<string, PronunciationRow[]>} What the dictionary adds to own entries, by their word. */
  const supplements = new Map();

  /** @param {Word} word */
  const hasServerRows = (word) => contentTypeOf(word) === 'word' && isUuid(wordIdOf(word));

  /**
   * Undefined while they have still to be read. The current book brings its own.
   * @param {Word} word
   */
  function rowsOf(word) {
    const identity = studyItemCacheKey(word);
    if (!hasServerRows(word)) return ownPronunciations(word);
    const fromBook = ownPronunciations(app.book.itemByIdentity(identity));
    return loaded.get(identity) ?? (fromBook.length ? fromBook : undefined);
  }

  /** @param {Word} word */
  const knownRows = (word) => [
    ...(rowsOf(word) ?? []),
    ...ownPronunciations(word),
    ...(supplements.get(word.word) ?? []),
  ];

  /** @param {Word} word */
  function compactContent(word) {
    const buttons = accentButtons(word.word, knownRows(word));
    if (buttons.length) return buttons;
    const speakable = isPrivateContent(word) || word.completeEntry || contentTypeOf(word) !== 'word';
    return speakable ? readAloudButton(word.word) : html`<span class="muted">暂无音标</span>`;
  }

  /**
   * @param {Word} word
   * @param {PronunciationRow[]} rows
   */
  function keep(word, rows) {
    loaded.set(studyItemCacheKey(word), rows);
    redraw(word);
  }

  /** @param {Word} word */
  function redraw(word) {
    for (const element of findAll(
      document,
      `[data-pronunciation="${CSS.escape(studyItemCacheKey(word))}"]`,
    )) {
      paint(element, element.matches('.ipa-lines') ? ipaLines(rowsOf(word)) : compactContent(word));
    }
  }

  /**
   * Fills in what an entry of an own book lacks, for display only: its document is never changed.
   * @param {Word} word
   */
  async function hydrateStudyPhonetics(word) {
    const isOwnWord = (isPrivateContent(word) || word.completeEntry) && contentTypeOf(word) !== 'phrase';
    const accents = new Set(knownRows(word).map((row) => row.accent));
    if (!isOwnWord || accents.size > 1 || supplements.has(word.word)) return;

    const isCurrent = app.fence();
    const { candidates, tokenCount } = (await app.loadMaterialMatcher()).analyze(word.word);
    if (!isCurrent() || tokenCount !== 1 || candidates[0].localMatchType !== 'exact') return;
    supplements.set(word.word, ownPronunciations(candidates[0]));
    redraw(word);
  }

  /** @param {Word} word */
  async function load(word) {
    const id = String(wordIdOf(word));
    const read = () => /** @type {Promise<PronunciationRow[]>} */ (app.cloud.getPronunciations(id));
    try {
      const version = app.catalog.contentVersion('word');
      const { data, refresh } = await app.contentCache.load(`pronunciation:${id}`, read, { version });
      keep(word, data);
      refresh?.then((fresh) => keep(word, fresh.data), warn('Pronunciation refresh failed'));
    } catch {
      keep(word, []);
    }
  }

  app.on.accountReset.add(() => supplements.clear());

  return {
    rowsOf,

    /**
     * Never fails.
     * @param {Word} word
     */
    async ensurePronunciations(word) {
      if (!rowsOf(word)) await shared(loading, studyItemCacheKey(word), () => load(word));
      await hydrateStudyPhonetics(word).catch(warn('Phonetics unavailable'));
    },

    /** @param {Word} word */
    pronunciationMarkup: (word) =>
      html`<div class="ipa-lines" data-pronunciation="${studyItemCacheKey(word)}">${ipaLines(rowsOf(word))}</div>`,

    /** @param {Word} word */
    compactPronunciationMarkup: (word) =>
      html`<div class="pronunciation" data-pronunciation="${studyItemCacheKey(word)}">${compactContent(word)}</div>`,
  };
}
