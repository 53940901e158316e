import { delegate } from '../lib/delegate.js';
import { find } from '../lib/dom.js';
import { paint } from '../lib/html.js';
import { actionsMarkup, setupPage, wordsMarkup } from './setup-view.js';

/** @import { Selection } from './selection.js' */

const AMOUNT_FIELD = '[data-coaching-amount]';

/**
 * Paints the setup and takes its events. Typing and ticking repaint around the control, not over it.
 * @param {import('./setup-view.js').SetupModel & {
 *   root: HTMLElement, changed: () => void, commands: Record<string, () => unknown>,
 *   selectionCommands: Record<string, (selection: Selection) => unknown>
 * }} options the commands by `data-coaching-action`
 */
export function createSetupScreen({ root, changed, commands, selectionCommands, ...model }) {
  const { setup, operations } = model;

  /**
   * @template Control
   * @param {(selection: Selection, control: Control) => unknown} act
   * @returns {(control: Control) => unknown}
   */
  const onSelection = (act) => (control) =>
    setup.selection && !operations.isBusy() && act(setup.selection, control);

  /** @param {Selection} selection */
  function showChoice(selection) {
    const { amountError } = selection.summary();
    setup.remember();
    find(root, AMOUNT_FIELD).setAttribute('aria-invalid', String(Boolean(amountError)));
    find(root, '.coaching-amount-error').textContent = amountError;
    paint(find(root, '.coaching-actions'), actionsMarkup(model));
  }

  /**
   * @param {Selection} selection
   * @param {string} [typed]
   */
  function selectAmount(selection, typed) {
    selection.selectAmount(typed);
    showChoice(selection);
    paint(find(root, '.coaching-words'), wordsMarkup(setup));
  }

  /**
   * @param {Selection} selection
   * @param {HTMLInputElement} box
   */
  function tick(selection, box) {
    selection.tick(box.dataset.coachingWord ?? '', box.checked);
    /** @type {HTMLInputElement} */ (find(root, AMOUNT_FIELD)).value = selection.amount();
    showChoice(selection);
  }

  /** @param {HTMLInputElement} box */
  function setExcluding({ checked }) {
    setup.excluding = checked;
    setup.selection?.setExcluding(checked);
    changed();
  }

  /** @param {Selection} selection */
  function showMore(selection) {
    selection.showMore();
    changed();
  }

  /** @param {HTMLElement} control */
  function runCommand(control) {
    const name = control.dataset.coachingAction ?? '';
    return commands[name] ? commands[name]() : onSelection(selectionCommands[name])(control);
  }

  return {
    render: () => paint(root, setupPage(model)),
    handleClick: delegate({
      '[data-coaching-action="more"]': onSelection(showMore),
      '[data-coaching-action]': runCommand,
    }),
    handleChange: delegate({
      '[data-coaching-student]': ({ value }) => setup.choose({ studentId: value }),
      '[data-coaching-book]': ({ value }) => setup.choose({ bookId: value }),
      '[data-coaching-exclude]': setExcluding,
      '[data-coaching-word]': onSelection(tick),
    }),
    handleInput: delegate({
      [AMOUNT_FIELD]: onSelection((selection, /** @type {HTMLInputElement} */ { value }) =>
        selectAmount(selection, value),
      ),
    }),
    handleSubmit: delegate({ '.coaching-form': onSelection((selection) => selectAmount(selection)) }),
  };
}
