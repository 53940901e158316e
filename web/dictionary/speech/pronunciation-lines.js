import { shared } from '../../lib/async.js';
import { findAll } from '../../lib/dom.js';
import { warn } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import { isUuid } from '../../lib/ids.js';
import { contentTypeOf, isPrivateContent, studyItemCacheKey, wordIdOf } from '../../lib/items.js';
import { accentButtons, ipaLines, ownPronunciations, readAloudButton } from './pronunciation-markup.js';

/** @import { PronunciationRow } from './pronunciation-markup.js' */
/** @typedef {Partial<StudyItem> & { word: string, completeEntry?: unknown }} Word */

/**
 * The transcriptions under a word. Lines that are on the screen redraw themselves when more becomes known.
 * @param {App} app
 */
export function createPronunciationLines(app) {
  /** @type {Map<string, PronunciationRow[]>} The server's rows, by item identity. */
  const loaded = new Map();
  /** @type {Map<string, Promise<void>>} */
  const loading = new Map();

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
  function compactContent(word) {
    const buttons = accentButtons(word.word, [...(rowsOf(word) ?? []), ...ownPronunciations(word)]);
    if (buttons.length) return buttons;
    const speakable = isPrivateContent(word) || word.completeEntry || contentTypeOf(word) !== 'word';
    return speakable ? readAloudButton(word.word) : html`<span class="muted">暂无音标</span>`;
  }

  /**
   * @param {Word} word
   * @param {PronunciationRow[]} rows
   */
  function keep(word, rows) {
    const identity = studyItemCacheKey(word);
    loaded.set(identity, rows);
    for (const element of findAll(document, `[data-pronunciation="${CSS.escape(identity)}"]`)) {
      paint(element, element.matches('.ipa-lines') ? ipaLines(rows) : compactContent(word));
    }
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

  return {
    rowsOf,

    /**
     * Never fails.
     * @param {Word} word
     */
    async ensurePronunciations(word) {
      if (!rowsOf(word)) await shared(loading, studyItemCacheKey(word), () => load(word));
    },

    /** @param {Word} word */
    pronunciationMarkup: (word) =>
      html`<div class="ipa-lines" data-pronunciation="${studyItemCacheKey(word)}">${ipaLines(rowsOf(word))}</div>`,

    /** @param {Word} word */
    compactPronunciationMarkup: (word) =>
      html`<div class="pronunciation" data-pronunciation="${studyItemCacheKey(word)}">${compactContent(word)}</div>`,
  };
}
