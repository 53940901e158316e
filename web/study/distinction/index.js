// Telling the right word from the one that the learner chose.
export { aiRequest, validDistinction } from './ai.js';
export { noteBlock, usageBlock } from './note-blocks.js';
export { buildPreset } from './preset.js';
export { sheetMarkup } from './sheet.js';
