const LIFT_SCALE = 1.07;
const SLIDE_MS = 235;
const DROP_MS = 210;
const EASING = 'cubic-bezier(.2,.85,.25,1)';
const SCROLL_ZONE = 64;
const BOTTOM_EDGE_INSET = 68;
const SCROLL_PER_FRAME = 10;

/** @typedef {{ x: number, y: number }} Point */

/**
 * Lifts a card, which then follows the pointer while its neighbours make room.
 * @param {HTMLElement} card
 * @param {Point} start
 */
export function liftCard(card, start) {
  const grid = /** @type {HTMLElement} */ (card.parentElement);
  const cards = () => /** @type {HTMLElement[]} */ ([...grid.children]);
  const original = cards();
  const still = matchMedia('(prefers-reduced-motion: reduce)').matches;
  const slot = slotOf(card);
  const grip = { x: start.x - slot.x, y: start.y - slot.y };
  let pointer = start;
  let frame = requestAnimationFrame(scrollNearEdges);
  card.classList.add('is-lifted');
  follow();

  /**
   * Where a card belongs, whatever transform it is passing through.
   * @param {HTMLElement} element
   */
  function slotOf({ offsetLeft, offsetTop, offsetWidth, offsetHeight }) {
    const { left, top } = grid.getBoundingClientRect();
    return new DOMRect(left + offsetLeft, top + offsetTop, offsetWidth, offsetHeight);
  }

  function follow() {
    const order = cards();
    const target = order.findIndex((other) => contains(slotOf(other), pointer));
    if (target >= 0 && order[target] !== card) {
      const others = order.filter((other) => other !== card);
      arrange([...others.slice(0, target), card, ...others.slice(target)]);
    }
    const { x, y } = slotOf(card);
    const scale = still ? 1 : LIFT_SCALE;
    card.style.transform = `translate(${pointer.x - grip.x - x}px, ${pointer.y - grip.y - y}px) scale(${scale})`;
  }

  /**
   * Moves only the neighbours: taking the lifted card out of the document would cost it the focus.
   * @param {HTMLElement[]} order
   */
  function arrange(order) {
    const before = order.map((element) => element.getBoundingClientRect());
    const at = order.indexOf(card);
    card.before(...order.slice(0, at));
    card.after(...order.slice(at + 1));
    order.forEach((element, index) => {
      const { x, y } = slotOf(element);
      const offset = `translate(${before[index].x - x}px, ${before[index].y - y}px)`;
      if (element !== card) glide(element, offset, SLIDE_MS);
    });
  }

  /**
   * @param {HTMLElement} element
   * @param {string} transform
   * @param {number} duration
   */
  function glide(element, transform, duration) {
    if (!still) element.animate([{ transform }, { transform: 'none' }], { duration, easing: EASING });
  }

  function scrollNearEdges() {
    const nearBottom = pointer.y > innerHeight - BOTTOM_EDGE_INSET - SCROLL_ZONE;
    if (pointer.y < SCROLL_ZONE || nearBottom) {
      scrollBy(0, nearBottom ? SCROLL_PER_FRAME : -SCROLL_PER_FRAME);
      follow();
    }
    frame = requestAnimationFrame(scrollNearEdges);
  }

  function drop() {
    cancelAnimationFrame(frame);
    glide(card, card.style.transform, DROP_MS);
    card.style.transform = '';
    card.classList.remove('is-lifted');
  }

  return {
    /** @param {Point} point */
    moveTo(point) {
      pointer = point;
      follow();
    },
    drop,
    putBack() {
      arrange(original);
      drop();
    },
  };
}

/**
 * @param {DOMRect} area
 * @param {Point} point
 */
function contains(area, { x, y }) {
  return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}
