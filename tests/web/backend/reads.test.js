// Many reads take "no such table" or "no such column" for an empty answer, so a wrong name would go unnoticed.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';

const DAY = '2026-03-02';
const SINCE = '2026-03-01T00:00:00.000Z';
const UNTIL = '2026-03-08T00:00:00.000Z';

/** For each role, the methods that it calls and their arguments. */
function readsOf({ teacher, student, word, phrase }) {
  return {
    student: [
      ['profile'],
      ['getPublishedWordbooks'],
      ['getPublishedPhraseBooks'],
      ['getWordbookEntries', 'zhongkao'],
      ['getPronunciations', word.word_id],
      ['getVocabularyContentVersion'],
      ['getPhraseContentVersion'],
      ['getWordStudyDetails', [word.word_id]],
      ['getLearningItemByTargetKey', 'word', word.lemma],
      ['getLearningItemByTargetKey', 'phrase', phrase.phrase_key],
      ['getUnmatchedLearningItemsByIds', [randomUUID()]],
      ['searchDictionary', 'cat'],
      ['previewUserVocabularyMatches', ['cat']],
      ['getPersonalizedDistractorContext', [word.word_id]],
      ['getOwnProgress'],
      ['getOwnPhraseProgress', SINCE],
      ['getOwnUnmatchedProgress'],
      ['getOwnContentMarks'],
      ['getOwnSettings'],
      ['getOwnDaily'],
      ['getOwnUserWordbookStudyTime'],
      ['getLearningHistoryReset'],
      ['getLearningHistoryByPeriod', SINCE, UNTIL],
      ['getLearningDiagnosisFacts'],
      ['getWordErrorSummary'],
      ['getRecentWordErrorSummary'],
      ['getOwnAudioTrainingProgress'],
      ['getOwnBookReview', 'word:zhongkao'],
      ['getArticleReadingProgress', ['a'.repeat(64)]],
      ['getCompletedVocabularyTests'],
      ['getVocabularyTestOverview'],
      ['getUserWordbooks', 'mine'],
      ['getUserWordbooks', 'assigned'],
      ['getMyDictationAssignments'],
      ['getTeachingRelationships'],
      ['getAssistantQuota'],
    ],
    teacher: [
      ['getAssignmentsForTeacher', teacher.id],
      ['getTeacherContentDashboard'],
      ['wordCoaching', 'overview'],
      ['getRecentStudyForUsers', [student.id]],
      ['getStudentDashboard', student.id],
      ['getRecentLearningRecords', student.id],
      ['getStudentWeakItems', student.id],
      ['loadDailyReport', student.id, DAY],
      ['loadWeeklyReport', student.id, DAY],
    ],
    admin: [
      ['getAllProfiles'],
      ['getAllAssignments'],
      ['getAdminAccountDeletions'],
      ['getAiProviderConfigs'],
      ['getAiMoneyBudget'],
    ],
  };
}

test("the services refuse no request of the client's reads", async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const teacher = await services.createUser({ role: 'teacher' });
  const student = await services.createUser({ teacher });
  const users = { teacher, student, admin: await services.createUser({ role: 'admin' }) };

  const refusals = [];
  async function watchedFetch(address, init) {
    const response = await services.fetch(address, init);
    if (!response.ok) refusals.push(`${response.status} ${address}`);
    return response;
  }
  const watched = { deployment: services.deployment, fetch: watchedFetch };
  const clientOf = (role) => createDevice(watched, users[role]).cloud;

  const lexicon = clientOf('student');
  const [word] = await lexicon.getStudyCandidateItems('word', 'zhongkao');
  const [phrase] = await lexicon.getPhraseBookEntries('phrase_kaoyan_core');

  for (const [role, reads] of Object.entries(readsOf({ teacher, student, word, phrase }))) {
    const cloud = clientOf(role);
    for (const [method, ...values] of reads) {
      await cloud[method](...values).catch((error) => refusals.push(`${method}: ${error.message}`));
    }
  }
  assert.deepEqual(refusals, []);
});
