// Looks up a word that was tapped in a sentence, in a sheet over the page.
import { delegate } from '../../lib/delegate.js';
import { find } from '../../lib/dom.js';
import { paint } from '../../lib/html.js';
import { isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import { exampleSentenceMarkup } from '../../ui/index.js';
import * as view from './example-view.js';
import { createWordFinder } from './word-finder.js';
import { exampleLookupVariants } from './word-forms.js';
import { createWordTranslation } from './word-translation.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { FinderOptions, WordMatch } from './word-finder.js' */

/**
 * @typedef {FinderOptions & import('./word-translation.js').TranslationOptions & Pick<App, 'fence'>
 *   & { openDetail: (item: StudyItem, reopen: () => void) => unknown }} Options
 */

/** @param {Options} options */
export function create(options) {
  const lookupExampleWord = createWordFinder(options);
  const offerTranslation = createWordTranslation(options);
  /** @type {(() => void) | undefined} */
  let closeSheet;

  const closeExampleWordLookup = () => closeSheet?.();

  /**
   * @param {string} word
   * @param {HTMLElement | null} tapped
   */
  function openSheet(word, tapped) {
    closeExampleWordLookup();
    const lifetime = new AbortController();
    const modal = openModal(view.exampleSheet(), { kind: 'example-word-lookup', onClose: () => close() });
    const body = find(modal, '.sheet-body');
    const sameAccount = options.fence();
    tapped?.classList.add('is-active');

    function close() {
      if (lifetime.signal.aborted) return;
      lifetime.abort();
      tapped?.classList.remove('is-active');
      modal.remove();
    }
    closeSheet = close;

    // A repaint of the page behind replaces the button, but the sentence is still there.
    const inPage = () => Boolean(tapped?.isConnected || buttonOf(word));
    const stillCurrent = () => isOwnedModalCurrent(modal) && sameAccount() && inPage();

    /** @type {(heading: string, content: Content) => void} */
    function show(heading, content) {
      paint(find(modal, 'h2'), view.headingMarkup(heading));
      paint(body, content);
    }

    /** @type {WordMatch | undefined} */
    let shown;
    /** @param {WordMatch} match */
    function showMatch(match) {
      shown = match;
      show(view.headwordOf(word, match), view.matchMarkup(word, match));
    }

    function openDetail() {
      const match = shown;
      if (!match?.item || !sameAccount()) return;
      close();
      options.openDetail(match.item, () => openSheet(word, buttonOf(word)).showMatch(match));
    }
    modal.addEventListener('click', delegate({ '[data-action="example-word-detail"]': openDetail }));

    return {
      body,
      signal: lifetime.signal,
      stillCurrent,
      show,
      showMatch,
      close,
      hasMatch: () => Boolean(shown),
    };
  }

  /**
   * @param {HTMLElement} button carries the word in `data-example-word` or `data-reader-word`
   * @param {{ allowAiTranslation?: boolean }} [lookupOptions]
   */
  async function showExampleWordLookup(button, { allowAiTranslation = false } = {}) {
    const word = (button.dataset.exampleWord ?? button.dataset.readerWord)?.trim() ?? '';
    if (!word) return;
    const sheet = openSheet(word, button);

    async function run() {
      sheet.show(word, view.searchingMarkup());
      const match = await lookupExampleWord(word, sheet.stillCurrent, { onMatch: sheet.showMatch }).catch(
        (error) => {
          console.warn('Example word lookup failed', error);
          return /** @type {const} */ ('failed');
        },
      );
      if (!sheet.stillCurrent()) sheet.close();
      else if (match && match !== 'failed') sheet.showMatch(match);
      else if (!sheet.hasMatch()) showNoMatch(match === 'failed');
    }

    /** @param {boolean} failed */
    function showNoMatch(failed) {
      sheet.show(word, failed ? view.failureMarkup() : view.unknownMarkup());
      if (!failed && allowAiTranslation) offerTranslation(word, sheet);
    }

    sheet.body.addEventListener('click', delegate({ '[data-action="example-word-retry"]': run }));
    await run();
  }

  return Object.freeze({
    exampleSentenceMarkup,
    exampleLookupVariants,
    lookupExampleWord,
    showExampleWordLookup,
    closeExampleWordLookup,
  });
}

/**
 * @param {string} word
 * @returns {HTMLElement | null}
 */
function buttonOf(word) {
  const value = CSS.escape(word);
  return document.querySelector(`[data-example-word="${value}"], [data-reader-word="${value}"]`);
}
