// Shows one article or chapter, with lookups, translations and reading aloud.
import { delegate } from '../../lib/delegate.js';
import { closest, find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { createElement } from '../../lib/html.js';
import { alignSentences, languageOf } from './alignment.js';
import { listenForGestures } from './gestures.js';
import { controlsMarkup, percentOf, speechButtonMarkup, textMarkup } from './markup.js';
import { normalizeFontScale, normalizeSpeechRate } from './preferences.js';
import { createReadAloud } from './read-aloud.js';
import { readingText, usesLineBreaks } from './reading-text.js';
import { createSpokenMarker } from './spoken-marker.js';
import { createTranslationSheet } from './translation-sheet.js';

export { splitSentences } from '../../lib/sentences.js';
export { alignSentences } from './alignment.js';
export { CLICK_DELAY_MS, LONG_PRESS_MS } from './gestures.js';
export * from './preferences.js';
export {
  readingSpeechChunks,
  SPEECH_CHUNK_CHARS,
  SPEECH_RESTART_CHUNK_CHARS,
  speechChunks,
} from './read-aloud.js';
export { cleanCuratedText, readingText } from './reading-text.js';

/** @import { SentenceServices, ShownText } from './translation-sheet.js' */

/**
 * @typedef {object} ReaderServices
 * @property {HTMLElement} root
 * @property {(word: string, element: HTMLElement) => Promise<unknown>} lookupWord
 * @property {(message: string) => void} notify
 * @property {() => Pick<Settings, 'accent' | 'articleReadingRate' | 'articleReadingFontScale'>} getSpeechSettings
 * @property {(rate: number) => void} onSpeechRateChanged stores it where `getSpeechSettings` finds it
 * @property {(scale: number) => void} onFontScaleChanged likewise
 * @property {import('../../dictionary/speech/speech-adapter.js').SpeechAdapter} [speechAdapter]
 * @property {() => AbortSignal} beginSpeech silences the page; the signal tells when another voice begins
 */

/** @param {ReaderServices & SentenceServices} options */
export function create(options) {
  const { root, notify, getSpeechSettings, speechAdapter } = options;
  const lifetime = new AbortController();
  const { signal } = lifetime;
  /** @type {ShownText | null} */
  let shown = null;
  /** @type {ReturnType<typeof createTranslationSheet> | null} */
  let sheet = null;

  const speechRate = () => normalizeSpeechRate(getSpeechSettings().articleReadingRate);
  const marker = createSpokenMarker(root);
  const voice =
    speechAdapter &&
    createReadAloud({ adapter: speechAdapter, getRate: speechRate, onPosition: marker.mark });
  const gestures = listenForGestures(
    root,
    {
      onWord: (word) =>
        options.lookupWord(String(word.dataset.readerWord), word).catch(() => notify('查词失败，请重试')),
      onSentence: (id) => sheet?.show(id, 'sentence'),
      onParagraph: (id) => sheet?.show(id, 'paragraph'),
    },
    signal,
  );

  function snapshot() {
    return {
      articleId: shown?.article.id ?? null,
      reading: voice?.isReading() ?? false,
      sentenceCount: shown?.rows.length ?? 0,
      speechRate: speechRate(),
      fontScale: normalizeFontScale(getSpeechSettings().articleReadingFontScale),
    };
  }

  /**
   * The same text again, as after a repaint, goes on being spoken and translated.
   * @param {Passage} article
   */
  function setSpeechArticle(article) {
    const { content, translation } = readingText(article);
    const lineBreaks = usesLineBreaks(article);
    const rows = alignSentences(content, translation, article.sentencePairs, article.paragraphPairs, {
      lineBreaks,
    });
    if (shown?.article.id === article.id && sameSentences(shown.rows, rows))
      return Object.assign(shown, { article, rows });
    reset();
    shown = { article, rows, language: languageOf(content) };
    sheet = createTranslationSheet(shown, options);
    return shown;
  }

  /** @param {Passage} article */
  function markup(article) {
    const { rows, language } = setSpeechArticle(article);
    return textMarkup(rows, language, snapshot().fontScale);
  }

  async function readArticle() {
    if (!voice) return notify('当前设备不支持朗读，请检查系统语音');
    if (!shown || voice.isReading()) return stop();
    options.beginSpeech().addEventListener('abort', stop, { once: true });
    const reading = voice.read(
      shown.rows,
      shown.language === 'zh' ? 'zh-CN' : getSpeechSettings().accent || 'en-US',
    );
    showSpeechState();
    await reading.catch((error) => notify(errorMessage(error, '朗读失败，请重试')));
    return showSpeechState();
  }

  function stop() {
    voice?.stop();
  }

  function showSpeechState() {
    const { reading } = snapshot();
    if (!reading) marker.clear();
    const current = root.querySelector('[data-action="reader-speak"]');
    const next = createElement(speechButtonMarkup(reading));
    // In place, so that the button keeps the focus.
    current?.setAttribute('class', next.className);
    current?.replaceChildren(...next.childNodes);
  }

  /** @param {unknown} rate */
  function setSpeechRate(rate) {
    store(() => options.onSpeechRateChanged(normalizeSpeechRate(rate)), '朗读速度保存失败');
    voice?.restartPiece();
  }

  /** @param {unknown} value */
  function setFontScale(value) {
    const scale = normalizeFontScale(value);
    showFontScale(scale);
    store(() => options.onFontScaleChanged(scale), '阅读字号保存失败');
  }

  /**
   * @param {() => void} save
   * @param {string} failure
   */
  function store(save, failure) {
    try {
      save();
    } catch {
      notify(failure);
    }
  }

  /** @param {number} scale */
  function showFontScale(scale) {
    const panel = fontPanel();
    if (!panel) return;
    find(root, '.reader-text').style.setProperty('--reader-scale', String(scale));
    Object.assign(find(panel, 'input'), { value: percentOf(scale) });
    find(panel, 'output').textContent = `${percentOf(scale)}%`;
  }

  /** @returns {HTMLElement | null} */
  const fontPanel = () => root.querySelector('.reader-font-panel');

  /**
   * False when it was so already.
   * @param {boolean} open
   */
  function setFontPanelOpen(open) {
    const panel = fontPanel();
    if (!panel || panel.hidden !== open) return false;
    const opener = find(root, '[data-action="reader-font"]');
    const hadFocus = panel.contains(document.activeElement);
    panel.hidden = !open;
    opener.setAttribute('aria-expanded', String(open));
    if (open) find(panel, 'input').focus({ preventScroll: true });
    else if (hadFocus) opener.focus({ preventScroll: true });
    return true;
  }

  const handleControlClick = delegate({
    '[data-action="reader-speak"]': readArticle,
    '[data-action="reader-font"]': () => setFontPanelOpen(Boolean(fontPanel()?.hidden)),
    '[data-action="reader-font-reset"]': () => setFontScale(1),
  });

  /** @param {MouseEvent} event */
  function handleClick(event) {
    const closedPanel = !closest(event.target, '.reader-controls') && setFontPanelOpen(false);
    return handleControlClick(event) || (!closedPanel && gestures.handleClick(event));
  }

  function reset() {
    stop();
    gestures.cancel();
    sheet?.dispose();
    sheet = shown = null;
  }

  function dispose() {
    reset();
    lifetime.abort();
  }

  const previewFont = delegate({ '[data-reader-font]': (range) => showFontScale(range.value / 100) });
  root.addEventListener('input', previewFont, { signal });
  document.addEventListener('visibilitychange', () => document.hidden && stop(), { signal });
  window.addEventListener('pagehide', stop, { signal });

  return {
    markup,
    controlsMarkup: () => controlsMarkup(snapshot()),
    speechButtonMarkup: () => speechButtonMarkup(snapshot().reading),
    handleClick,
    handleChange: delegate({
      '[data-reader-rate]': (list) => setSpeechRate(list.value),
      '[data-reader-font]': (range) => setFontScale(range.value / 100),
    }),
    handleBack: () => sheet?.close() || setFontPanelOpen(false),
    setSpeechRate,
    setFontScale,
    setSpeechArticle,
    readArticle,
    stop,
    reset,
    dispose,
    snapshot,
  };
}

/**
 * @param {SentenceRow[]} before
 * @param {SentenceRow[]} after
 */
function sameSentences(before, after) {
  return (
    before.length === after.length &&
    before.every(({ id, text }, at) => id === after[at].id && text === after[at].text)
  );
}
