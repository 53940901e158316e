import { SECOND_MS } from '../../../lib/dates.js';
import { delegate } from '../../../lib/delegate.js';
import { closest, fieldValue } from '../../../lib/dom.js';
import { itemKey } from '../core/item-keys.js';
import { createPlayer } from '../core/player.js';
import { createFrame } from './frame.js';
import { listeningLayout, listeningParts, settingsSheet, sleepSheet } from './listening-view.js';

/**
 * @param {import('./index.js').ScreenOptions} options
 * @returns {import('./index.js').Screen}
 */
export function createListeningScreen(options) {
  const frame = createFrame(options);
  const player = createPlayer({ ...options, onChange: changed, onError: options.toast });
  const view = { minimal: false, customRepeats: false, sleepMinutes: 0 };
  /** @type {{ key: string, item?: StudyItem } | null} The item on show, with its example once that is here. */
  let resolved = null;
  const countdown = setInterval(() => player.snapshot().sleepAt && render(), SECOND_MS);
  let disposed = false;

  function changed() {
    options.onProgress();
    options.onStateChange();
    render();
  }

  /** The item on show. A paused player resolves nothing, so its example is fetched from here. */
  function shownItem() {
    const { item, settings } = player.snapshot();
    if (!item || settings.mode !== 'advanced') return item;
    if (resolved?.key !== itemKey(item)) {
      /** @type {NonNullable<typeof resolved>} */
      const request = (resolved = { key: itemKey(item) });
      options.resolveItem(item, settings).then((withExample) => {
        request.item = withExample;
        render();
      });
    }
    return resolved.item ?? item;
  }

  /** @returns {void} */
  function render() {
    if (disposed || !options.isVisible()) return;
    const item = shownItem();
    const look = item && { minimal: view.minimal, isFavorite: options.isFavorite(item) };
    frame.show(listeningLayout(options), item && look ? listeningParts(player.snapshot(), item, look) : {});
  }

  function play() {
    frame.hush();
    player.play();
    return player.snapshot().playing;
  }

  const toggle = () => (player.snapshot().playing ? player.pause() : play());
  const openSettings = () =>
    frame.showSheet(settingsSheet(options, player.snapshot().settings, view.customRepeats));

  /** @param {Record<string, unknown>} changes */
  function changeSettings(changes) {
    player.setSettings(changes);
    options.saveSettings(player.snapshot().settings);
    openSettings();
  }

  /** @param {string} value */
  function chooseRepeats(value) {
    view.customRepeats = value === 'custom';
    if (view.customRepeats) openSettings();
    else changeSettings({ repeats: Number(value) });
  }

  /** @param {HTMLFormElement} form */
  function applyRepeats(form) {
    const repeats = Number(fieldValue(form, 'repeats'));
    if (!Number.isSafeInteger(repeats) || repeats < 1) return options.toast('请输入正整数播放次数');
    view.customRepeats = false;
    return changeSettings({ repeats });
  }

  /** @param {string} minutes */
  function setSleep(minutes) {
    view.sleepMinutes = Number(minutes);
    player.setSleepMinutes(view.sleepMinutes);
    frame.dismissSheet();
  }

  /** @param {string | undefined} text */
  function speak(text) {
    player.pause();
    return text && frame.speakOnce(text, player.snapshot().settings);
  }

  /** @type {(act: (item: StudyItem) => unknown) => () => unknown} */
  const onItem = (act) => () => {
    const item = shownItem();
    return item && act(item);
  };

  const handleClick = frame.clicks(
    {
      previous: player.previous,
      next: player.next,
      settings: openSettings,
      'sleep-sheet': () => frame.showSheet(sleepSheet(player.snapshot().sleepAt ? view.sleepMinutes : 0)),
      sleep: setSleep,
      scope: (scope) => options.onScopeChange(/** @type {AudioScope} */ (scope)),
      mode: (mode) => changeSettings({ mode }),
      rate: (rate) => changeSettings({ rate: Number(rate) }),
      repeats: chooseRepeats,
      minimal() {
        view.minimal = !view.minimal;
        render();
      },
    },
    {
      toggle,
      'speak-word': onItem(({ word }) => speak(word)),
      'speak-example': onItem(({ exampleEn }) => speak(exampleEn)),
      favorite: onItem((item) => frame.toggleFavorite(item).then(render)),
      'favorite-more': onItem(options.favoriteMore),
    },
  );

  return {
    render,
    start: play,
    toggle,
    openSettings,
    handleClick,
    handleSubmit: delegate({ '#audioRepeatsForm': applyRepeats }),
    handleKey(event) {
      const isFree = !closest(event.target, 'button, input, #modal, #globalLookup');
      if (event.key !== ' ' || !isFree || options.previewOnly) return false;
      event.preventDefault();
      toggle();
      return true;
    },
    dismissSheet: frame.dismissSheet,
    pause() {
      frame.hush();
      if (player.snapshot().playing) player.pause();
    },
    setAccent(accent) {
      if (accent !== player.snapshot().settings.accent)
        player.setSettings(/** @type {AudioSettings} */ ({ accent }));
    },
    refreshDetails() {
      if (resolved?.item && !resolved.item.exampleEn) resolved = null;
      render();
    },
    settings: () => player.snapshot().settings,
    progress() {
      const { index, item } = player.snapshot();
      return { index, currentKey: item ? itemKey(item) : '' };
    },
    summary() {
      const { item, index, total, playing, error } = player.snapshot();
      return { word: item?.word ?? '', index, total, playing, error };
    },
    dispose() {
      disposed = true;
      clearInterval(countdown);
      player.dispose();
      frame.hush();
      frame.dismissSheet();
    },
  };
}
