import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { finishQueue } from '../../study/steps.js';

/** Takes the file away, since the next export may have the same name. */
async function takeDownload({ app }, { filename }) {
  const file = await app.waitForDownload(filename);
  const content = await readFile(file, 'utf8');
  await rm(file);
  return content;
}

const isPdf = async (result, world) => assert.match(await takeDownload(world, result), /^%PDF-/);
const holds = (pick) => async (result, world) => {
  const csv = await takeDownload(world, result);
  for (const { word } of pick(world.kept)) assert.ok(csv.includes(word), `${word} in ${csv}`);
};
const forStudent =
  (args) =>
  ({ users }) => ({ studentId: users.student.id, ...args });

/** The student learns three words, and misses the first of them twice. */
async function learnThreeWords({ app, inPage, run, kept }) {
  kept.learnt = await inPage(() => LumaquillApp.plan.todayNewWords().slice(0, 3));
  await run('start_practice', { mode: 'new', itemIds: kept.learnt.map(({ id }) => id) });
  let misses = 2;
  await finishQueue(app, { isCorrect: ({ id }) => id !== kept.learnt[0].id || (misses -= 1) < 0 });
  await app.page.waitForFunction(() => {
    LumaquillApp.sync.flushCloudSync();
    return !LumaquillApp.sync.hasPendingCloudChanges();
  });
}

export default [
  {
    does: 'asks for the direction of a paper',
    args: { wordbookId: 'cet4', quantity: 5 },
    asks: '英译中还是中译英',
  },
  {
    does: 'takes the remembered direction, and makes a paper with its answers online',
    before: ({ run }) => run('manage_memory', { action: 'remember', content: '默写都用中译英' }),
    args: { wordbookId: 'cet4', quantity: 5 },
    gives: { exported: true, direction: 'zh_to_en', outputMode: 'online', actualCount: 5 },
    async then(result, world) {
      await world.run('manage_memory', { action: 'forget', query: '默写' });
      assert.ok(result.paperId);
      await isPdf(result, world);
    },
  },
  {
    does: 'asks which of several books is meant',
    args: { wordbookQuery: '四级', format: 'csv' },
    asks: '请选择要导出的词书',
    then: ({ options }) => assert.ok(options.length > 1),
  },
  {
    does: 'lets no student hold the answers back',
    args: { answerPolicy: 'scheduled', openAt: '2999-01-01T08:00', direction: 'en_to_zh' },
    fails: 'ASSISTANT_ROLE_DENIED',
  },
  {
    does: 'refuses a day that has not come',
    args: { format: 'csv', studyDay: '2999-01-01' },
    fails: 'INVALID_ARGUMENTS',
  },
  {
    does: 'lists the words that were learnt today',
    before: learnThreeWords,
    args: { scope: 'today_learned', format: 'csv' },
    gives: { historySource: 'new' },
    then: holds(({ learnt }) => learnt),
  },
  {
    does: 'lists past mistakes',
    args: { scope: 'error_history', format: 'csv' },
    gives: { selection: '历史错题' },
    then: holds(({ learnt }) => [learnt[0]]),
  },
  {
    does: 'takes the first few of a range',
    args: { scope: 'unseen', quantity: 4, direction: 'en_to_zh', outputMode: 'offline' },
    gives: { actualCount: 4, selection: '未学习' },
    then: isPdf,
  },
  {
    does: 'gives a teacher a paper on what the student learnt today',
    as: 'teacher',
    args: forStudent({ scope: 'today_learned', direction: 'en_to_zh', answerPolicy: 'manual' }),
    gives: { answerPolicy: 'manual' },
    async then(result, world) {
      assert.ok(result.actualCount >= 3);
      await isPdf(result, world);
    },
  },
  {
    does: 'gives a teacher the weak words of the student',
    as: 'teacher',
    args: forStudent({ scope: 'weak', format: 'csv' }),
    then: holds(({ learnt }) => [learnt[0]]),
  },
  {
    does: 'prints a teaching guide for a book',
    as: 'teacher',
    args: { wordbookId: 'zhongkao', quantity: 3, direction: 'guide' },
    gives: { direction: 'guide', outputMode: 'offline', actualCount: 3 },
    then: isPdf,
  },
].map((row) => ({ tool: 'export_dictation', ...row }));
