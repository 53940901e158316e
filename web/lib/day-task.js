/**
 * Today's new items that still need their first passes. Words begun today and interrupted stay in the queue
 * after the day's count of new words is reached; until the book is done they are left to do as well.
 * @param {{ remainingNew: number, bookComplete?: boolean }} task
 * @param {number} [queued] the length of today's queue of new items
 */
export function newItemsLeft({ remainingNew, bookComplete }, queued = 0) {
  return Math.max(0, bookComplete ? remainingNew : Math.max(remainingNew, queued));
}
