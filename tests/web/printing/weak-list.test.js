import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildPaperItems } from '../../../web/printing/paper.js';
import { startServices } from '../../services/process.js';
import { item, openLearner } from '../sync/learner.js';

test("wrongly written words reach the weak list of the student's device, studied or not", async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const teacher = await services.createUser({ role: 'teacher' });
  const student = await services.createUser({ role: 'student', teacher });
  const rpc = (user, name, body) => services.call(`/rest/v1/rpc/${name}`, { user, body });
  const rows = await services.call('/rest/v1/words?select=id,lemma&limit=3', { user: teacher });
  const words = rows.map(({ id, lemma }) => ({ ...item(lemma, 'word'), id, contentId: id }));
  const [studied, unstudied] = words;

  const learner = await openLearner(t, services, student);
  await learner.answer(studied);
  await learner.upload();

  const settings = { p_title: '周测', p_direction: 'zh_to_en', p_answer_policy: 'immediate' };
  const created = await rpc(teacher, 'create_dictation_package', {
    ...settings,
    p_items: buildPaperItems(words, 'zh_to_en'),
  });
  const paper = { p_paper_id: created.paper_id };
  await rpc(teacher, 'assign_dictation_paper', { ...paper, p_student_ids: [student.id] });
  const { items } = await rpc(student, 'read_assigned_dictation_for_assessment', paper);
  const marks = items.map(({ paper_item_id }, index) => ({
    paper_item_id,
    self_correct: index === 2,
    error_type: 'other',
  }));
  await rpc(student, 'submit_dictation_self_assessment', { ...paper, p_items: marks });

  await learner.refresh();
  const { progress } = learner.app;
  const wrongIds = [studied.id, unstudied.id].sort();
  assert.deepEqual(
    progress
      .allWeakProgressEntries()
      .map(({ id }) => id)
      .sort(),
    wrongIds,
  );
  assert.equal(progress.progressFor(studied).day0Pass1Completed, true, 'what was learnt is kept');
  assert.equal(progress.progressFor(unstudied).masteryStage, 'unseen');
  const seenByTeacher = await rpc(teacher, 'get_student_weak_items', { p_student_id: student.id });
  assert.deepEqual(seenByTeacher.map((row) => row.word_id).sort(), wrongIds);
});
