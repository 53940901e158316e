// The assistant's hands for the learner's own data. They go through the app's own flows, and report only what
// they have seen happen.

import { failure } from '../failure.js';
import { beginWork, guardedActions } from '../guard.js';
import { accountActions } from './account.js';
import { getStudyItems } from './day-items.js';
import { dictationExporter } from './export-dictation.js';
import { exportLearningRecords } from './export-records.js';
import { createMemories } from './memories.js';
import { openWordbook } from './open-wordbook.js';
import { reviewWordActions } from './review-words.js';
import { updateSettings } from './settings.js';
import { startStudy } from './start-study.js';

const DEFAULT_HITS = 20;

const cancelled = () => failure('ASSISTANT_CANCELLED', '账号或任务已变化');

/** @param {{ app: App, storage: Storage }} options */
export function create({ app, storage }) {
  const { getPreferences, manageMemory } = createMemories(storage);

  /** @type {import('../guard.js').GuardedAction} */
  async function searchDictionary({ query, limit = DEFAULT_HITS }, { context, settled }) {
    const found = await settled(app.lookup.searchGlobalDictionary(query, { signal: context.signal }));
    return { ...found, results: found.results.slice(0, limit), source: 'global-dictionary-search' };
  }

  const actions = guardedActions(
    {
      openWordbook: (args, work) => openWordbook(app, args, work),
      startStudy: (args, work) => startStudy(app, args, work),
      updateSettings: (args, work) => updateSettings(app, args, work),
      exportDictation: dictationExporter(app, getPreferences),
      exportLearningRecords: (args, work) => exportLearningRecords(app, args, work),
      getStudyItems: (args, work) => getStudyItems(app, args, work),
      searchDictionary,
      manageMemory,
      ...reviewWordActions(app),
      ...accountActions(app),
    },
    (context) => beginWork(app, context, cancelled),
  );
  return { ...actions, getPreferences };
}
