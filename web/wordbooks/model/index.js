// Reading what a learner brings, and turning what the services keep into study items. Nothing here has state.

export { normalizeVocabularyDisplay, normalizeVocabularyText } from '../../lib/vocabulary-text.js';
export { parseCompleteVocabularyJson } from './document.js';
export { learningMeaningOf } from './document-entry.js';
export {
  COMPLETE_VOCABULARY_MAX_BYTES,
  COMPLETE_VOCABULARY_SCHEMA,
  COMPLETE_VOCABULARY_LIST_LIMITS,
  completeVocabularyJsonSchema,
  validateCompleteVocabularyShape,
} from './document-schema.js';
export { matchStatusLabel, normalizePreviewMatches } from './matches.js';
export { parsePastedVocabularyPairs, vocabularyPairLines } from './pairs.js';
export { describeProblems } from './problems.js';
export {
  DEFAULT_COMPLETE_WORDBOOK_PROMPT,
  DEFAULT_WORDBOOK_PROMPT,
  upgradeCompleteWordbookPrompt,
} from './prompts.js';
export {
  normalizeWordbookItems,
  toStudyItem,
  vocabularyCacheKey,
  withCompleteEntry,
  withoutPrivateMaterial,
} from './study-items.js';
