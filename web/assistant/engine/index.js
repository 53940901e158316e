export { createCheckpointStore } from '../history/store.js';
export { directCommand } from './commands.js';
export { create } from './engine.js';
export { safeData } from './safe-data.js';
export { MAX_INPUT_LENGTH, conversationTitle, plainText, replyText } from './text.js';
export { FIXED_WORKFLOWS } from './tool-kinds.js';
export { validate } from './validate.js';
