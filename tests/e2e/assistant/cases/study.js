import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { answer, finishQueue, nextQuestion } from '../../study/steps.js';
import { createBook } from '../../wordbooks/steps.js';
import { makeDue } from '../due-words.js';

const masteredOnServer = async ({ services, users }) =>
  (await services.call('/rest/v1/user_word_marks?is_mastered_override=eq.true', { user: users.student }))
    .length;
const bookWords = ({ inPage }, from, count) =>
  inPage((start, end) => LumaquillApp.book.words().slice(start, end), from, from + count);
const idsOf = (items) => items.map(({ id }) => id);
const mastering = ({ kept }, count) => ({
  words: [...kept.due.slice(0, count).map(({ word }) => word.toUpperCase()), 'zzzz'],
  confirmed: true,
});

async function downloaded({ app }, filename) {
  return readFile(await app.waitForDownload(filename), 'utf8');
}

export default [
  {
    tool: 'open_wordbook',
    does: 'makes an official book the current one, by its code',
    args: { wordbookId: 'cet4' },
    gives: { kind: 'official', route: 'quick', goalCompleted: true },
    then: async (_, world) => assert.equal((await bookWords(world, 0, 1))[0].bookCode, 'cet4'),
  },
  {
    tool: 'start_practice',
    does: 'lists only the named words for sifting',
    args: async (world) => ({ mode: 'quick', itemIds: idsOf(await bookWords(world, 100, 2)) }),
    then: async (_, { app }) => assert.equal((await app.page.$$('[data-quick-row]')).length, 2),
  },
  {
    tool: 'start_practice',
    does: 'puts no other words in the place of unknown ones',
    args: { mode: 'new', itemIds: ['no-such-word'] },
    fails: 'ASSISTANT_ITEM_SCOPE_MISMATCH',
  },
  {
    tool: 'start_practice',
    does: 'asks exactly the named new words',
    async args({ inPage, kept }) {
      kept.learnt = await inPage(() => LumaquillApp.plan.todayNewWords().slice(3, 6));
      return { mode: 'new', itemIds: idsOf(kept.learnt) };
    },
    gives: { started: true, route: 'study' },
    async then(_, { app, kept }) {
      const asked = new Set();
      for (let question; (question = await nextQuestion(app)); asked.add(question.id)) {
        await answer(app, question, { correct: asked.size > 0 });
      }
      assert.deepEqual([...asked].sort(), idsOf(kept.learnt).sort());
    },
  },
  {
    tool: 'export_learning_records',
    does: 'writes the latest answers as CSV',
    args: { format: 'csv', period: 'week' },
    gives: { exported: true },
    async then({ filename }, world) {
      const csv = await downloaded(world, filename);
      assert.match(csv, /^\uFEFFkind,date,content_id,result,response_time_ms\r\n"word",/);
      assert.ok(idsOf(world.kept.learnt).every((id) => csv.includes(id)));
      assert.match(csv, /\r\n"daily","\d{4}-\d\d-\d\d","","","\d+"\r\n$/);
    },
  },
  {
    tool: 'export_learning_records',
    does: 'saves the records of this device',
    gives: { exported: true, eventHistory: 'device-retained' },
    then: async ({ filename }, world) => assert.match(await downloaded(world, filename), /progress/),
  },
  {
    tool: 'export_learning_records',
    does: 'gives a teacher the records of a student',
    as: 'teacher',
    args: ({ users }) => ({ studentId: users.student.id }),
    async then({ filename }, world) {
      const { ownerId, progress } = JSON.parse(await downloaded(world, filename));
      assert.equal(ownerId, world.users.student.id);
      assert.ok(progress.words.some((row) => row.word_id === world.kept.learnt[0].id));
    },
  },
  ...[
    ['teacher', 'ASSISTANT_STUDENT_SCOPE_DENIED'],
    ['student', 'ASSISTANT_ROLE_DENIED'],
  ].map(([as, fails]) => ({
    tool: 'export_learning_records',
    does: `gives a ${as} nothing of a stranger`,
    as,
    args: ({ users }) => ({ studentId: users.stranger.id }),
    fails,
  })),
  ...['student', 'teacher'].map((as) => ({
    tool: 'generate_study_story',
    does: `writes about the words that the student learnt today, for the ${as}`,
    as,
    before: ({ provider }) =>
      provider.reply({ json: { title: 'Today', content: 'A tale.', translation: '故事。' } }),
    args: ({ users }) => ({ scope: 'today-new', studentId: users.student.id }),
    gives: { saved: true },
    then(_, { provider, kept }) {
      assert.ok(kept.learnt.every(({ word }) => provider.requests.at(-1).text.includes(`"${word}"`)));
    },
  })),
  {
    tool: 'list_review_words',
    does: 'pages the words that are due',
    async before(world) {
      world.kept.due = await bookWords(world, 200, 3);
      await world.inPage(makeDue, world.kept.due);
    },
    args: { limit: 2 },
    gives: { total: 3, hasMore: true },
    then: ({ items }) =>
      assert.deepEqual(
        items.map(({ wrongCount }) => wrongCount),
        [2, 2],
      ),
  },
  ...[
    ['previews first, whatever the model claims', 1, 1],
    ['previews again while the learner has not spoken', 1, 1],
    ['previews again when the list has changed', 2, 2],
  ].map(([does, count, userTurn]) => ({
    tool: 'batch_master_words',
    does,
    args: (world) => mastering(world, count),
    context: { userTurn },
    asks: `以下共 ${count} 个词.*\n.*未匹配：zzzz`,
    async then(_, { inPage, kept }) {
      assert.equal(await inPage((item) => LumaquillApp.marks.isManualMastered(item), kept.due[0]), false);
    },
  })),
  {
    tool: 'batch_master_words',
    does: 'marks the words once the learner has answered',
    args: (world) => mastering(world, 2),
    context: { userTurn: 3 },
    gives: { verified: true, masteredCount: 2, notFound: ['zzzz'] },
    then: async (_, world) => assert.equal(await masteredOnServer(world), 2),
  },
  {
    tool: 'start_practice',
    does: 'reviews what is still due',
    args: { mode: 'review' },
    then: async (_, { app, kept }) => assert.equal((await nextQuestion(app)).id, kept.due[2].id),
  },
  ...[
    ['confusion', 'confusion'],
    ['vocabulary-test', 'vocabulary-size'],
    ['grammar', 'grammar-learning'],
  ].map(([mode, route]) => ({
    tool: 'start_practice',
    does: `opens the page of ${mode}`,
    args: { mode },
    gives: { route, goalCompleted: true },
  })),
  {
    tool: 'start_practice',
    does: 'starts spelling with the new words of the day',
    args: { mode: 'audio-dictation', scope: 'today-new' },
    gives: { started: true },
    async then({ itemCount }, { app, run }) {
      assert.ok(itemCount >= 3 && itemCount < 30);
      await app.page.waitForSelector('.audio-answer');
      const { controls } = await run('inspect_ui');
      assert.equal(controls.find(({ label }) => label === '输入英文拼写').protected, true);
    },
  },
  {
    tool: 'open_wordbook',
    does: 'shows an own book without studying it',
    async args({ app, inPage, run, kept }) {
      await createBook(app, '港口词汇', ['harbour 港口', 'tide 潮汐', 'boat 船']);
      kept.own = await inPage(() => LumaquillApp.userWordbooks.selectedUserWordbook().id);
      await run('open_page', { route: 'home' });
      return { wordbookId: kept.own };
    },
    gives: { kind: 'user-wordbook', route: 'user-wordbook', activated: false, itemCount: 3 },
    then: (_, { app }) => app.waitForText('潮汐'),
  },
  {
    tool: 'open_wordbook',
    does: 'does not open the book of another account',
    as: 'teacher',
    args: ({ kept }) => ({ wordbookId: kept.own }),
    fails: 'WORDBOOK_READ_DENIED',
  },
  {
    tool: 'start_practice',
    does: 'reviews no whole book before it has been learnt',
    args: ({ kept }) => ({ mode: 'book-review', wordbookId: kept.own }),
    fails: 'ASSISTANT_STUDY_UNCONFIRMED',
  },
  {
    tool: 'start_practice',
    does: 'studies an own book, and then reviews the whole of it',
    args: ({ kept }) => ({ mode: 'new', wordbookId: kept.own }),
    gives: ({ kept }) => ({ wordbookId: kept.own, route: 'study' }),
    async then(_, { app, run }) {
      await finishQueue(app);
      assert.equal((await run('start_practice', { mode: 'book-review' })).started, true);
      assert.match((await nextQuestion(app)).word, /^(harbour|tide|boat)$/);
    },
  },
  {
    tool: 'open_wordbook',
    does: 'practises a favourites book, by its name',
    before: ({ inPage, kept }) =>
      inPage(async (item) => {
        const { privateLibrary } = LumaquillApp;
        const { id } = await privateLibrary.createPersonalWordbook('常错');
        await privateLibrary.addWordToPersonalWordbook(item, id);
        await privateLibrary.flush();
      }, kept.learnt[0]),
    args: { wordbookId: '常错', activate: true },
    gives: { kind: 'favorite', route: 'study', itemCount: 1 },
    then: (_, { app }) => app.waitForText('单词本练习'),
  },
  {
    tool: 'start_practice',
    does: 'coaches a student in exactly the named words',
    as: 'teacher',
    async args({ users, inPage, kept }) {
      const rows = await inPage(() => LumaquillApp.cloud.getWordbookEntries('gaokao'));
      kept.coached = rows[150].word_id;
      return { mode: 'coaching', studentId: users.student.id, wordbookId: 'gaokao', itemIds: [kept.coached] };
    },
    gives: { started: true, route: 'study' },
    then: async (_, { app, kept }) => assert.equal((await nextQuestion(app)).id, kept.coached),
  },
];
