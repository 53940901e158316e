import { isEditable } from '../../lib/dom.js';

/**
 * Tells when a repaint would cost the learner something: between press and release it swallows the click,
 * and in a field it discards what is being typed.
 * @param {HTMLElement} root
 * @param {() => unknown} onEnd
 */
export function watchInteraction(root, onEnd) {
  let pressing = false;

  // After the click that the release causes, and after the focus has arrived wherever it goes.
  const announceEnd = () => setTimeout(onEnd);

  root.addEventListener('pointerdown', () => (pressing = true), true);
  root.addEventListener('focusout', announceEnd);
  for (const type of ['pointerup', 'pointercancel', 'blur']) {
    window.addEventListener(type, () => {
      pressing = false;
      announceEnd();
    });
  }

  return {
    isUnderWay: () =>
      pressing || (root.contains(document.activeElement) && isEditable(document.activeElement)),
  };
}
