// Listening and spelling, without their screens.
export { createSpeechAdapter, selectSpeechVoice } from '../../../dictionary/speech/speech-adapter.js';
export { spokenMeaningParts } from '../../../lib/spoken-text.js';
export { shuffle } from '../../../study/engine/random.js';
export { itemKey, itemReference } from './item-keys.js';
export { createPlayer } from './player.js';
export { normalizeSettings, segmentsFor } from './settings.js';
export { restoreSpelling } from './spelling.js';
