import { closest } from './dom.js';

/**
 * Makes a dispatcher step from a table of selectors. The first selector that matches the event's target, or
 * an element around it, takes the event.
 *
 *   delegate({ '[data-action="logout"]': signOut, '#passwordForm': (form) => savePassword(form) })
 *
 * @template {Event} [E=Event]
 * @param {Record<string, (element: any, event: E) => unknown>} handlers
 * @returns {(event: E) => boolean | Promise<unknown>}
 */
export function delegate(handlers) {
  const entries = Object.entries(handlers);
  return (event) => {
    for (const [selector, handle] of entries) {
      const element = closest(event.target, selector);
      if (!element) continue;
      const outcome = handle(element, event);
      return outcome instanceof Promise ? outcome : true;
    }
    return false;
  };
}
