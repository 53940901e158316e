export { answerPageUrl, buildAccessUrl, isSafeAccessUrl } from './answer-address.js';
export { formatCreatedAt, normalizeCreatedAt } from './created-at.js';
export { printTheme } from './documents/themes.js';
export {
  buildDailyNewSelection,
  buildPaperItems,
  isSupportedItem,
  nativePayload,
  questionOf,
  selectionIdentity,
  sidesOf,
} from './paper.js';
