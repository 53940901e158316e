// A write that the services do not know fails only when someone makes it, so each is made once here.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';

const TODAY = '2026-03-02';
const NOW = '2026-03-02T08:00:00.000Z';

test("the services take every write of the client's areas", async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const teacher = await services.createUser({ role: 'teacher' });
  const student = await services.createUser({ teacher });
  const admin = await services.createUser({ role: 'admin' });
  const newcomer = await services.createUser({ role: 'student' });
  const leaving = await services.createUser();
  const removed = await services.createUser();

  const refusals = [];
  async function watchedFetch(address, init) {
    const response = await services.fetch(address, init);
    if (!response.ok) refusals.push(`${response.status} ${init?.method ?? 'GET'} ${address}`);
    return response;
  }
  const watched = { deployment: services.deployment, fetch: watchedFetch };
  const clients = new Map();
  const as = (user) => {
    if (!clients.has(user)) clients.set(user, createDevice(watched, user).cloud);
    return clients.get(user);
  };
  const [book] = await as(student).getPublishedWordbooks();
  const [word] = await as(student).getStudyCandidateItems('word', 'zhongkao');
  const [phrase] = await as(student).getPhraseBookEntries('phrase_kaoyan_core');
  const items = [{ input_text: word.lemma, meaning_zh: word.raw_meaning, lexical_type: 'word' }];
  const ownWord = { input_text: 'glimmerwick', meaning_zh: '微光灯芯', lexical_type: 'word' };

  const steps = {
    'own word book': async () => {
      const cloud = as(student);
      await cloud.createPersonalWordbook({ title: '错词本', items, completeImport: true });
      const [book] = await cloud.getUserWordbooks('mine');
      const request = { title: '错词本二', items, wordbookId: book.id, expectedRevisionId: book.revision.id };
      await cloud.publishPersonalWordbookRevision({ ...request, completeImport: true });
      const [current] = await cloud.getUserWordbooks('mine');
      const [item] = (await cloud.getUserWordbookItems(current.id)).items;
      await cloud.correctUserWordbookItem(item.revision_item_id, word.lemma, '新的释义');
      await cloud.getUserWordbookItemCorrections(item.revision_item_id);
      await cloud.archiveUserWordbook(current.id);

      await cloud.createPersonalWordbook({ title: '自造词', items: [ownWord], completeImport: true });
      const [own] = await cloud.getUserWordbooks('mine');
      const [entry] = (await cloud.getUserWordbookItems(own.id)).items;
      await cloud.submitUserVocabularyAnswer({
        eventId: randomUUID(),
        entryId: entry.user_entry_id,
        sessionId: randomUUID(),
        revisionId: own.revision.id,
        payload: { mode: 'new', first_attempt_correct: true, event_created_at: NOW, progress: {} },
      });
    },
    "teacher's word book": async () => {
      const cloud = as(teacher);
      await cloud.createTeacherWordbook({ title: '第一单元', items });
      const [book] = await cloud.getUserWordbooks('teacher');
      await cloud.publishTeacherWordbookRevision({ title: '第一单元', items, wordbookId: book.id });
      const [current] = await cloud.getUserWordbooks('teacher');
      const revisionId = current.revision.id;
      await cloud.assignTeacherWordbook({ revisionId, studentIds: [student.id], startDate: TODAY });
      const [assigned] = await as(student).getUserWordbooks('assigned');
      await cloud.cancelTeacherWordbookAssignment(assigned.assignment.id);
    },
    'learning records': async () => {
      const cloud = as(student);
      const answer = { mode: 'new', first_attempt_correct: true, created_at: NOW, updated_at: NOW };
      await cloud.upsertLearningEvents([{ ...answer, event_id: randomUUID(), word_id: word.word_id }]);
      await cloud.upsertPhraseLearningEvents([
        { ...answer, event_id: randomUUID(), phrase_id: phrase.phrase_id },
      ]);
      await cloud.insertEvents([{ client_event_id: randomUUID(), event_type: 'answer', occurred_at: NOW }]);
      await cloud.upsertPhraseProgress([{ phrase_id: phrase.phrase_id, correct_count: 1, updated_at: NOW }]);
      await cloud.upsertProgress([
        { word_id: word.word_id, word_key: word.lemma, correct_count: 1, updated_at: NOW },
      ]);
      await cloud.applyDailyIncrement({ id: randomUUID(), day: TODAY, delta: { totalActions: 1 } });
      await cloud.upsertContentMarks([{ word_id: word.word_id, is_favorite: true, updated_at: NOW }]);
      await cloud.saveAudioTrainingProgress('listening', { position: 1 }, 0);
      const roundId = randomUUID();
      await cloud.beginBookReview('word:zhongkao', '中考词汇', [`word:${word.word_id}`], roundId);
      const reviewed = {
        event_id: randomUUID(),
        round_id: roundId,
        content_key: `word:${word.word_id}`,
        correct: true,
      };
      await cloud.submitBookReviewAnswers([{ ...reviewed, occurred_at: NOW }]);
      await cloud.completeArticleReadingProgress([{ reading_key: 'a'.repeat(64), completed_at: NOW }]);
    },
    teaching: async () => {
      const cloud = as(teacher);
      const task = await cloud.createLearningTask({
        student_id: student.id,
        book_id: book.id,
        daily_new_words: 20,
        start_date: TODAY,
        due_date: TODAY,
      });
      await cloud.updateLearningTaskStatus(task.id, 'cancelled');
      const note = { student_id: student.id, report_type: 'daily', period_start: TODAY, period_end: TODAY };
      await cloud.saveTeacherNote({ ...note, teacher_comment: '今天很认真。' });
      await cloud.loadTeacherNote(student.id, 'daily', TODAY, TODAY);
      await cloud.getProfilesByIds([student.id]);
      await cloud.inviteStudent(newcomer.email);
      const { invitations } = await as(newcomer).getTeachingRelationships();
      await as(newcomer).respondToTeacherInvitation(invitations[0].id, true);
      await cloud.unlinkTeacherStudent(newcomer.id);
    },
    dictation: async () => {
      const cloud = as(teacher);
      const item = { word_id: word.word_id, prompt_text: word.raw_meaning, answer_text: word.lemma };
      const paper = { title: '第一单元默写', direction: 'zh_to_en', answerPolicy: 'manual' };
      const created = await cloud.createDictationPackage({
        ...paper,
        items: [{ ...item, meaning_snapshot: word.raw_meaning }],
      });
      await as(student).resolveDictationAccessForAssessment(created.access_token);
      await cloud.assignDictationPaper(created.paper_id, [student.id], null);
      await cloud.setDictationAnswerPolicy(created.paper_id, 'immediate', null);
      const [mine] = await as(student).getMyDictationAssignments();
      await as(student).readAssignedDictationForAssessment(mine.paper.id);
      await as(student).skipDictationSelfAssessment(created.paper_id);
      const { items: asked } = await as(student).readAssignedDictationForAssessment(mine.paper.id);
      const marks = asked.map(({ paper_item_id }) => ({
        paper_item_id,
        self_correct: false,
        error_type: 'spelling',
      }));
      await as(student).submitDictationSelfAssessment(created.paper_id, marks);
      await cloud.openDictationAnswers(created.paper_id);
      await cloud.cancelDictationAssignment(mine.id);
      await cloud.revokeDictationAccessToken(created.paper_id);
      await cloud.deleteDictationPaper(created.paper_id);
    },
    'account and vocabulary test': async () => {
      const cloud = as(newcomer);
      const { legal } = services.deployment;
      const terms = { termsVersion: legal.termsVersion, privacyVersion: legal.policyVersion };
      await cloud.acceptLegalTerms({ ...terms, crossBorderConsent: true });
      await cloud.updatePassword('a longer password');
      const test = await cloud.startVocabularyTest('reading_vst_quick_40');
      await cloud.pauseVocabularyTest(test.sessionId, test.item.id, 1500);
      await cloud.resumeVocabularyTest(test.sessionId, test.testType, {
        itemId: test.item.id,
        activeMs: 1500,
      });
      const unknown = { itemId: test.item.id, responseType: 'unknown', activeMs: 2000 };
      await cloud.answerVocabularyTest(test.sessionId, unknown);
      await cloud.advanceVocabularyTest(test.sessionId, test.item.id);
      const levels = await cloud.startVocabularyTest('reading_vlt_foundation');
      const [target] = levels.item.targets;
      await cloud.saveVocabularyVltDraft(
        levels.sessionId,
        { [target.id]: levels.item.words[0] },
        levels.item.id,
      );

      await cloud.updateDisplayName('新的昵称');
      await cloud.requestEmailChange(`moved-${newcomer.email}`);
      const jpeg = new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10])], { type: 'image/jpeg' });
      await cloud.uploadAvatar(jpeg);
      await as(leaving).deleteMyAccount({ password: leaving.password });
    },
    administration: async () => {
      const cloud = as(admin);
      await cloud.setUserRole(newcomer.id, 'teacher');
      await cloud.assignStudent(newcomer.id, student.id);
      await cloud.assignStudent(teacher.id, student.id);
      await cloud.unassignStudent(student.id);
      await cloud.saveAiProviderConfig({
        provider: 'custom',
        apiFormat: 'openai_chat_completions',
        baseUrl: 'https://relay.example/v1',
        model: 'small',
        apiKey: 'sk-a-key-for-the-relay',
      });
      await cloud.adminDeleteAccount(removed.id, { password: admin.password });
    },
  };
  for (const [area, step] of Object.entries(steps)) {
    await step().catch((error) => refusals.push(`${area}: ${error.stack}`));
  }
  assert.deepEqual(refusals, []);
});
