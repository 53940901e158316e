import { accountCalls } from './calls/accounts.js';
import { aiAdministrationCalls } from './calls/ai-administration.js';
import { assistantCalls } from './calls/assistant.js';
import { contentCalls } from './calls/content.js';
import { dictationCalls } from './calls/dictation.js';
import { eventCalls } from './calls/events.js';
import { legacyFavoriteCalls } from './calls/legacy-favorites.js';
import { legacyFeedbackCalls } from './calls/legacy-feedback.js';
import { lookupCalls } from './calls/lookups.js';
import { markCalls } from './calls/marks.js';
import { ownRelayCalls } from './calls/own-relay.js';
import { peopleCalls } from './calls/people.js';
import { practiceCalls } from './calls/practice.js';
import { progressCalls } from './calls/progress.js';
import { relayAccessCalls } from './calls/relay-access.js';
import { relayCalls } from './calls/relay.js';
import { releaseCalls } from './calls/releases.js';
import { reportCalls } from './calls/reports.js';
import { settingsCalls } from './calls/settings.js';
import { storyCalls } from './calls/stories.js';
import { studentCalls } from './calls/students.js';
import { studyDayCalls } from './calls/study-days.js';
import { translationCalls } from './calls/translation.js';
import { vocabularyTestCalls } from './calls/vocabulary-tests.js';
import { wordErrorCalls } from './calls/word-errors.js';
import { wordbookCalls } from './calls/wordbooks.js';
import { Core } from './core.js';

/** @import { Deployment, Platform } from './types.js' */

/** @typedef {Core & ReturnType<typeof areaCalls>} Cloud The backend client, with every area's calls. */
/** @typedef {import('./types.js').SessionIdentity} SessionIdentity */
/** @typedef {import('./types.js').Profile} Profile */
/** @typedef {import('./types.js').Row} Row */

/** @param {Core} core */
function areaCalls(core) {
  return {
    ...accountCalls(core),
    ...aiAdministrationCalls(core),
    ...assistantCalls(core),
    ...contentCalls(core),
    ...dictationCalls(core),
    ...eventCalls(core),
    ...legacyFavoriteCalls(core),
    ...legacyFeedbackCalls(core),
    ...lookupCalls(core),
    ...markCalls(core),
    ...ownRelayCalls(core),
    ...peopleCalls(core),
    ...practiceCalls(core),
    ...progressCalls(core),
    ...relayAccessCalls(core),
    ...relayCalls(core),
    ...releaseCalls(core),
    ...reportCalls(core),
    ...settingsCalls(core),
    ...storyCalls(core),
    ...studentCalls(core),
    ...studyDayCalls(core),
    ...translationCalls(core),
    ...vocabularyTestCalls(core),
    ...wordErrorCalls(core),
    ...wordbookCalls(core),
  };
}

class LumaquillSupabaseClient extends Core {
  /**
   * @param {Deployment} config
   * @param {Partial<Platform>} [platform]
   */
  constructor(config, platform) {
    super(config, platform);
    Object.assign(this, areaCalls(this));
  }
}

export default /** @type {new (config: Deployment, platform?: Partial<Platform>) => Cloud} */ (
  /** @type {unknown} */ (LumaquillSupabaseClient)
);
