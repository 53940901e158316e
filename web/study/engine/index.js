// The learning engine: pure functions, with no storage of their own.
export { applyAnswer } from './answer.js';
export {
  addIntervalDays,
  addLocalDays,
  addStudyDays,
  getCurrentStudyDay,
  localDateKey,
  nextNaturalDay,
  studyDayStart,
} from './calendar.js';
export * from './constants.js';
export { entityIdOf, entityTypeOf } from '../../lib/entities.js';
export {
  completeInitialLearning,
  day0Passed,
  deriveMasteryStage,
  directionForPass,
  manualMasterProgress,
  nextIncompletePass,
  normalizeProgress,
} from './progress.js';
export { seededRandom, shuffle } from './random.js';
export {
  dueItems,
  dueItems as sortDueItems,
  firstStudiedOnStudyDay,
  isDue,
  newItemsForStudyDay,
  reviewDueStudyDay,
  takeOutboxBatch,
} from './selection.js';
export {
  advanceSession,
  cloneSession,
  createSession,
  sessionRemaining,
  sessionTaskProgress,
} from './session.js';
export {
  coreMeaning,
  meaningLines as meaningGroups,
  meaningLines as meaningParts,
  partOfSpeech,
  representativeMeaning,
} from '../../lib/meanings.js';
export { meaningsConflict, synonymMeaningsConflict } from './meaning-conflicts.js';
export { confusionStatAfter, personalizedDistractorSignal } from './personal-signal.js';
export { generateQuestion } from './question.js';
export { spellingSimilarity } from './spelling.js';
