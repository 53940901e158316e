// The whole-book review: a round that asks every item of a book once more, beside the scheduler.
export { studyItemCacheKey as identity } from '../../lib/items.js';
export { create } from './review.js';
export { applyEvent, canAttempt, normalizeRound, summary } from './round.js';
