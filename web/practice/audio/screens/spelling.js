import { delegate } from '../../../lib/delegate.js';
import { itemKey } from '../core/item-keys.js';
import { normalizeSettings } from '../core/settings.js';
import { freshRound, moveOn, restoreSpelling, submitAnswer } from '../core/spelling.js';
import { createFrame } from './frame.js';
import { spellingLayout, spellingParts, spellingSheet } from './spelling-view.js';

/** @import { SpellingRound } from '../core/spelling.js' */

const SPEAK_AFTER_MS = 180;
const WORDS_PRELOADED = 6;

/**
 * @param {import('./index.js').ScreenOptions} options
 * @returns {import('./index.js').Screen}
 */
export function createSpellingScreen(options) {
  const { root, items } = options;
  const frame = createFrame(options);
  const itemsByKey = new Map(items.map((item) => [itemKey(item), item]));
  let { settings } = options;
  let round = restoreSpelling(items, options.progress) ?? freshRound(items);
  /** What the open sheet shows; it counts once the round is started. */
  let chosenMode = String(settings.dictationMode);
  let sheetOwed = !round.started;
  /** The question that has been read aloud and given the focus. */
  let greeted = '';
  let speakTimer = 0;

  const currentItem = () => itemsByKey.get(round.currentKey);

  /** @returns {void} */
  function render() {
    if (!options.isVisible()) return;
    const item = currentItem();
    const parts = item ? spellingParts(round, item, settings, options.isFavorite(item)) : {};
    frame.show(spellingLayout(options, round), parts);
    /** @type {HTMLInputElement | null} */
    const field = root.querySelector('.audio-answer');
    if (field) followRound(field);
    if (sheetOwed) openSettings();
    sheetOwed = false;
  }

  /** @param {HTMLInputElement} field */
  function followRound(field) {
    if (field.value !== round.answer) field.value = round.answer;
    field.readOnly = Boolean(round.result);
    const question = [round.reviewing, round.index].join();
    if (question === greeted) return;
    greeted = question;
    // Once a sheet that has just closed has given the page back.
    queueMicrotask(() => field.focus());
    hush();
    if (round.result || settings.dictationMode !== 'pronunciation') return;
    const coming = round.queue.slice(round.index, round.index + WORDS_PRELOADED);
    options.adapter.preloadPronunciations(
      coming.map((key) => itemsByKey.get(key)?.word ?? ''),
      settings.accent,
    );
    speakTimer = window.setTimeout(speakWord, SPEAK_AFTER_MS);
  }

  function speakWord() {
    clearTimeout(speakTimer);
    return frame.speakOnce(currentItem()?.word ?? '', settings);
  }

  function hush() {
    clearTimeout(speakTimer);
    frame.hush();
  }

  /** @param {SpellingRound} next */
  function update(next) {
    round = next;
    options.onProgress();
    render();
  }

  function openSettings() {
    frame.showSheet(spellingSheet(options, chosenMode));
  }

  /** Goes on with a round that is running, in the mode now chosen. */
  function start() {
    if (!items.length) return false;
    settings = normalizeSettings({ ...settings, dictationMode: chosenMode }, 'dictation');
    options.saveSettings(settings);
    frame.dismissSheet();
    greeted = '';
    update({ ...(round.finished ? freshRound(items) : round), started: true });
    return true;
  }

  function submit() {
    update(round.result ? moveOn(round) : submitAnswer(round, currentItem()?.word ?? ''));
    /** @type {HTMLElement | null} */
    const next = root.querySelector('.audio-answer, [data-audio-action="restart"]');
    next?.focus();
  }

  /** @type {(act: (item: StudyItem) => unknown) => () => unknown} */
  const onItem = (act) => () => {
    const item = currentItem();
    return item && act(item);
  };

  const handleClick = frame.clicks(
    {
      settings: openSettings,
      scope: (scope) => options.onScopeChange(/** @type {AudioScope} */ (scope)),
      mode(mode) {
        chosenMode = mode;
        openSettings();
      },
    },
    {
      start,
      restart: start,
      'speak-word': speakWord,
      favorite: onItem((item) => frame.toggleFavorite(item).then(render)),
      'favorite-more': onItem(options.favoriteMore),
    },
  );

  return {
    render,
    start,
    pause: hush,
    openSettings,
    refreshDetails: render,
    dismissSheet: frame.dismissSheet,
    handleClick,
    handleSubmit: delegate({ '#audioSpellingForm': submit }),
    handleInput: delegate({
      '.audio-answer'({ value }) {
        round = { ...round, answer: value };
        options.onProgress();
      },
    }),
    setAccent(accent) {
      settings = normalizeSettings({ ...settings, accent }, 'dictation');
    },
    settings: () => settings,
    progress: () => round,
    summary() {
      const word = currentItem()?.word ?? '';
      return { word, index: round.index, total: round.queue.length, playing: false, error: '' };
    },
    dispose() {
      hush();
      frame.dismissSheet();
    },
  };
}
