// The three passes of initial learning over a personal word book, with a record of its own.
export { advance, answer, detail, drop, refresh, start } from './practice.js';
export { createSaveQueue } from './save-queue.js';
