// Decides which contacts with the card are meant as writing, which are taps, and which are a resting hand.

/** @import { InputMode } from './tools.js' */

/**
 * @typedef {Pick<PointerEvent, 'pointerId' | 'pointerType' | 'clientX' | 'clientY' | 'width' | 'height' |
 *   'timeStamp'>} Contact
 */

const WINDOW_EDGE_PX = 18;
const PALM = { shorter: 28, longer: 48 };
/** A capacitive stylus is a touch with a fine tip, so less than a finger is a hand already. */
const PALM_BESIDE_STYLUS = { shorter: 18, longer: 32 };
const TOUCH_HOLD_MS = 38;
const TOUCH_FLICKER_MS = 10;
const TOUCH_SLOP_PX = 3.5;
const TAP_SLOP_PX = 4;
const TOUCH_TAP_SLOP_PX = 8;

/**
 * @param {Pick<Contact, 'width' | 'height'>} contact
 * @param {InputMode} inputMode
 */
export function isBroad({ width, height }, inputMode) {
  const { shorter, longer } = inputMode === 'capacitive' ? PALM_BESIDE_STYLUS : PALM;
  return Math.min(width, height) >= shorter || Math.max(width, height) >= longer;
}

/**
 * @template Control
 * @param {object} options
 * @param {() => InputMode} options.inputMode
 * @param {() => void} options.onStylus a real stylus was seen in the mode `auto`
 * @param {() => number} options.windowWidth
 * @param {(contact: Contact) => Control | null} options.controlAt
 * @param {(control: Control) => void} options.tap
 * @param {{ add: (contact: Contact) => void, finish: () => void, cancel: () => void }} options.stroke
 */
export function createContacts({ inputMode, onStylus, windowWidth, controlAt, tap, stroke }) {
  /** @type {{ first: Contact, held: Contact[], control: Control | null, drawing: boolean } | null} */
  let active = null;
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let hold;

  /** @param {Contact} contact */
  const isTouch = ({ pointerType }) => pointerType === 'touch';
  /** @param {Contact} contact */
  const mayDraw = (contact) => !isTouch(contact) || inputMode() !== 'pen';
  /** @param {Contact} contact */
  const isAtEdge = ({ clientX }) => Math.min(clientX, windowWidth() - clientX) <= WINDOW_EDGE_PX;

  /** @param {Contact} contact */
  function down(contact) {
    if (contact.pointerType === 'pen') {
      if (inputMode() === 'auto') onStylus();
      cancelTouch();
    }
    if (isTouch(contact) && (isAtEdge(contact) || isBroad(contact, inputMode()))) return cancelTouch();
    const control = controlAt(contact);
    if (active || (!control && !mayDraw(contact))) return;
    active = { first: contact, held: [contact], control, drawing: false };
    if (control) return;
    // A palm lands as a small contact and grows, so a touch waits before it leaves a mark.
    if (isTouch(contact)) hold = setTimeout(draw, TOUCH_HOLD_MS);
    else draw();
  }

  /** @param {Contact} contact */
  function move(contact) {
    if (active?.first.pointerId !== contact.pointerId) return;
    if (isTouch(contact) && isBroad(contact, inputMode())) return cancelTouch();
    const { first, held, control, drawing } = active;
    held.push(contact);
    const tapSlop = isTouch(contact) ? TOUCH_TAP_SLOP_PX : TAP_SLOP_PX;
    const moved = Math.hypot(contact.clientX - first.clientX, contact.clientY - first.clientY);
    if (drawing || moved >= (control ? tapSlop : TOUCH_SLOP_PX)) draw();
  }

  /** @param {Contact} contact */
  function up(contact) {
    if (active?.first.pointerId !== contact.pointerId) return;
    const { first, control, drawing } = active;
    if (!drawing && !control && contact.timeStamp - first.timeStamp >= TOUCH_FLICKER_MS) draw();
    finish();
    if (!drawing && control) tap(control);
  }

  /** @param {Contact} contact The system has taken the pointer away. */
  function abort(contact) {
    if (active?.first.pointerId !== contact.pointerId) return;
    if (isTouch(contact)) cancelTouch();
    else finish();
  }

  function draw() {
    if (!active) return;
    if (!mayDraw(active.first)) return cancelTouch();
    active.drawing = true;
    for (const contact of active.held.splice(0)) stroke.add(contact);
  }

  function finish() {
    if (release()) stroke.finish();
  }

  function cancelTouch() {
    if (active && isTouch(active.first) && release()) stroke.cancel();
  }

  /** True when the contact had begun a stroke. */
  function release() {
    const drew = active?.drawing;
    clearTimeout(hold);
    active = null;
    return drew;
  }

  return { down, move, up, abort, finish, cancelTouch };
}
