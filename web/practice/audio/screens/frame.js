// What both screens need: a surface that repaints in parts, a sheet, a voice and the star.
import { closest, findAll } from '../../../lib/dom.js';
import { errorMessage, isAbortError } from '../../../lib/errors.js';
import { markupText, paint } from '../../../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../../../lib/modal.js';
import { spokenWord } from '../../../lib/spoken-text.js';

/** @import { Content, Markup } from '../../../lib/html.js' */
/** @import { ScreenOptions } from './index.js' */

/** @param {ScreenOptions} options */
export function createFrame(options) {
  const { root, adapter, toast } = options;
  /** @type {WeakMap<Element, string>} */
  const painted = new WeakMap();
  /** @type {Element | null} */
  let surface = null;
  /** @type {HTMLElement | null} */
  let modal = null;
  let speaking = new AbortController();

  /**
   * The screen changes every second by itself. Only the parts that differ are painted, so that neither a
   * click under way nor the text in a field is lost.
   * @param {Content} layout its elements with `data-part` are the places of the parts
   * @param {Record<string, Content>} parts
   */
  function show(layout, parts) {
    if (!surface?.isConnected || painted.get(surface) !== markupText(layout)) {
      paint(root, layout);
      surface = /** @type {Element} */ (root.firstElementChild);
      painted.set(surface, markupText(layout));
    }
    for (const place of findAll(root, '[data-part]')) repaint(place, parts[String(place.dataset.part)]);
  }

  /** @type {(element: HTMLElement, content: Content) => void} */
  function repaint(element, content) {
    if (painted.get(element) === markupText(content)) return;
    const controls = () => findAll(element, 'button');
    const focused = controls().findIndex((control) => control === document.activeElement);
    paint(element, content);
    painted.set(element, markupText(content));
    controls()[focused]?.focus();
  }

  /** @param {Markup} sheet */
  function showSheet(sheet) {
    if (modal && isOwnedModalCurrent(modal)) repaint(modal, sheet);
    else modal = openModal(sheet, { kind: 'audio-training' });
  }

  /** @type {(text: string, settings: AudioSettings) => Promise<void>} */
  async function speakOnce(text, { accent, rate }) {
    speaking.abort();
    speaking = new AbortController();
    try {
      await adapter.speak(spokenWord(text), { lang: accent, rate, signal: speaking.signal });
    } catch (error) {
      if (!isAbortError(error)) toast(errorMessage(error, '播放失败，请重试'));
    }
  }

  /** @param {StudyItem} item */
  async function toggleFavorite(item) {
    const wasFavorite = options.isFavorite(item);
    const isFavorite = await options.toggleFavorite(item);
    if (wasFavorite && !isFavorite) toast('已取消收藏');
  }

  /**
   * A click handler for the controls with `data-audio-action`.
   * @param {Record<string, (value: string) => unknown>} forAnyone
   * @param {Record<string, (value: string) => unknown>} forLearners
   */
  function clicks(forAnyone, forLearners) {
    /** @param {MouseEvent} event */
    return (event) => {
      const { audioAction = '', value = '' } = closest(event.target, '[data-audio-action]')?.dataset ?? {};
      const act = forAnyone[audioAction] ?? forLearners[audioAction];
      if (!act) return false;
      if (options.previewOnly && audioAction in forLearners) options.onLoginRequired();
      else act(value);
      return true;
    };
  }

  return {
    show,
    showSheet,
    dismissSheet: () => closeOwnedModal(modal),
    speakOnce,
    hush: () => speaking.abort(),
    toggleFavorite,
    clicks,
  };
}
