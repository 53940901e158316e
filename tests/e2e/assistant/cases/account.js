// One run of each tool that works on the server's data. Their rules are tested in tests/web/assistant.
import assert from 'node:assert/strict';
import { finishQueue } from '../../study/steps.js';

const REPORT = { reportType: 'daily', periodStart: '2026-03-02', periodEnd: '2026-03-02' };

const forStudent =
  (args) =>
  ({ users }) => ({ studentId: users.student.id, ...args });
/** The result has this text somewhere. */
const mentions = (pick) => (result, world) => {
  const wanted = typeof pick === 'function' ? pick(world) : pick;
  assert.ok(JSON.stringify(result).includes(wanted), `${wanted} in ${JSON.stringify(result).slice(0, 600)}`);
};
const theWord = ({ kept }) => kept.item.word;
const theStudent = ({ users }) => users.student.id;

async function missOneWord({ app, inPage, run, kept }) {
  [kept.item] = await inPage(() => LumaquillApp.plan.todayNewWords());
  await run('start_practice', { mode: 'new', itemIds: [kept.item.id] });
  await finishQueue(app, { isCorrect: (_, number) => number > 1 });
  await app.page.waitForFunction(() => {
    LumaquillApp.sync.flushCloudSync();
    return !LumaquillApp.sync.hasPendingCloudChanges();
  });
}

export default [
  {
    tool: 'get_context',
    does: 'names the account and its book',
    gives: ({ users }) => ({ account: { id: users.student.id, role: 'student' }, platform: 'linux-desktop' }),
    then: async ({ currentBook }, { inPage }) =>
      assert.equal(currentBook.title, await inPage(() => LumaquillApp.book.currentBookTitle())),
  },
  {
    tool: 'get_generation_prompts',
    does: 'reads the prompts of the import screens',
    then: async ({ articleImport }, { inPage }) =>
      assert.equal(articleImport, await inPage(() => LumaquillArticleLibraryUI.importPrompt())),
  },
  {
    tool: 'get_word_error_history',
    does: 'counts a word that has just been missed',
    before: missOneWord,
    args: { days: 7 },
    then: mentions(theWord),
  },
  { tool: 'get_weak_words', does: 'lists that word', then: mentions(theWord) },
  {
    tool: 'get_learning_data',
    does: 'shows its progress to the teacher',
    as: 'teacher',
    args: forStudent(),
    then: mentions(({ kept }) => kept.item.id),
  },
  {
    tool: 'read_dictionary',
    does: 'reads its entry',
    args: ({ kept }) => ({ wordIds: [kept.item.id] }),
    then: mentions(theWord),
  },
  {
    tool: 'save_note',
    does: 'adds a note',
    args: (world) => ({ query: theWord(world), mode: 'append', text: '又错了' }),
    gives: { verified: true },
  },
  {
    tool: 'get_note',
    does: 'reads that note',
    args: (world) => ({ targetKey: theWord(world) }),
    then: mentions('又错了'),
  },
  { tool: 'list_notes', does: 'finds it', args: { query: '又错了' }, then: mentions(theWord) },
  {
    tool: 'manage_favorite_wordbook',
    does: 'makes a favourites book, which the page then lists',
    args: { action: 'create', name: '考前再看' },
    async then({ wordbookId }, { app, run, kept }) {
      kept.wordbookId = wordbookId;
      await run('open_page', { route: 'favorites' });
      await app.waitForText('考前再看');
    },
  },
  {
    tool: 'change_favorite',
    does: 'puts the word into it',
    args: ({ kept }) => ({ action: 'add', wordbookId: kept.wordbookId, item: kept.item }),
    async then(_, { app, run, kept }) {
      await run('open_wordbook', { wordbookId: kept.wordbookId });
      await app.waitForText(kept.item.word);
    },
  },
  {
    tool: 'list_favorites',
    does: 'lists the book',
    args: ({ kept }) => ({ wordbookId: kept.wordbookId }),
    then: mentions(theWord),
  },
  {
    tool: 'submit_feedback',
    does: 'reports a fault',
    args: ({ kept }) => ({ item: kept.item, feedbackType: 'meaning', description: '释义有误' }),
    then: ({ report }, { kept }) => (kept.reportId = report.id),
  },
  {
    tool: 'process_feedback',
    does: 'answers the report',
    as: 'admin',
    args: ({ kept, users }) => ({
      reportId: kept.reportId,
      ownerId: users.student.id,
      status: 'resolved',
      note: '已改正',
    }),
    gives: { verified: true },
  },
  { tool: 'list_feedback', does: 'shows the answer to the student', then: mentions('已改正') },
  {
    tool: 'find_accounts',
    does: 'finds a student by the address',
    as: 'teacher',
    args: ({ users }) => ({ query: users.student.email }),
    then: mentions(theStudent),
  },
  { tool: 'get_teacher_dashboard', does: 'lists the students', as: 'teacher', then: mentions(theStudent) },
  { tool: 'get_teacher_dashboard', does: 'is refused to a student', fails: 'ROLE_DENIED' },
  {
    tool: 'manage_teaching_relationship',
    does: 'shows a student their teacher',
    args: { action: 'list' },
    then: mentions(({ users }) => users.teacher.id),
  },
  {
    tool: 'word_coaching',
    does: 'reads who can be coached, and in which books',
    as: 'teacher',
    args: { action: 'overview' },
    then({ books, students }, world) {
      world.kept.bookId = books[0].id;
      assert.ok(students.some(({ id }) => id === theStudent(world)));
    },
  },
  {
    tool: 'manage_learning_task',
    does: 'sets a task that the student then has',
    as: 'teacher',
    args: (world) => ({
      ...forStudent({ action: 'create', bookId: world.kept.bookId })(world),
      ...{ startDate: '2999-01-01', dueDate: '2999-02-01' },
    }),
    async then(_, { services, users }) {
      const [task] = await services.call('/rest/v1/learning_tasks', { user: users.student });
      assert.equal(task.due_date, '2999-02-01');
    },
  },
  {
    tool: 'teacher_note',
    does: 'saves a comment on a report',
    as: 'teacher',
    args: forStudent({ ...REPORT, action: 'save', note: '有进步' }),
    then: async (_, world) =>
      mentions('有进步')(await world.run('teacher_note', forStudent({ ...REPORT, action: 'read' })(world))),
  },
  {
    tool: 'admin_configuration',
    does: 'reads the AI routes without their keys',
    as: 'admin',
    args: { action: 'ai_routes' },
    then(result, { provider }) {
      mentions(provider.model)(result);
      assert.ok(!JSON.stringify(result).includes(provider.key));
    },
  },
];
