// The three ways in which the shell calls the areas without knowing them.

/**
 * Tells every listener, in the order they were added. One that fails is reported and stops no other.
 * @template {unknown[]} [Args=[]]
 */
export class Signal {
  /** @type {((...args: Args) => unknown)[]} */
  #listeners = [];

  /** @param {(...args: Args) => unknown} listener */
  add(listener) {
    this.#listeners.push(listener);
  }

  /** @param {Args} args */
  emit(...args) {
    for (const listener of this.#listeners) {
      try {
        listener(...args);
      } catch (error) {
        reportError(error);
      }
    }
  }

  /**
   * Starts every listener and waits for them all. Resolves with their failures, first listener first.
   * @param {Args} args
   * @returns {Promise<unknown[]>}
   */
  async settle(...args) {
    const outcomes = await Promise.allSettled(this.#listeners.map(async (listener) => listener(...args)));
    return outcomes.flatMap((outcome) => (outcome.status === 'rejected' ? [outcome.reason] : []));
  }
}

/**
 * Named steps in a fixed order, so that who goes first never depends on which area was installed first.
 * @template {string} Step
 * @template {unknown[]} Args
 */
export class Chain {
  /** @type {Map<Step, ((...args: Args) => unknown)[]>} */
  #steps;

  /** @param {readonly Step[]} order */
  constructor(order) {
    this.#steps = new Map(order.map((step) => [step, []]));
  }

  /**
   * @param {Step} step
   * @param {(...args: Args) => unknown} handler
   */
  add(step, handler) {
    const handlers = this.#steps.get(step);
    if (!handlers) throw new Error(`There is no step "${step}"`);
    handlers.push(handler);
  }

  get handlers() {
    return [...this.#steps.values()].flat();
  }

  /**
   * Offers something to each step until one takes it by returning true or a promise. An `async` handler
   * therefore takes everything: decide first, then start the slow work.
   * @param {Args} args
   */
  offer(...args) {
    for (const handler of this.handlers) {
      if (handler(...args)) return true;
    }
    return false;
  }
}

/** Holds while any of the conditions that the areas added does. */
export class Condition {
  /** @type {(() => unknown)[]} */
  #tests = [];

  /** @param {() => unknown} test */
  add(test) {
    this.#tests.push(test);
  }

  holds() {
    return this.#tests.some((test) => test());
  }
}
