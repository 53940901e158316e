import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { signUp } from '../../support/index.js';

const VERBS = { kind: 'appendix', id: '不规则动词' };
const entry = (lemma, meaning_zh) => ({ lemma, senses: [{ part_of_speech: 'n.', meaning_zh }] });
const wordings = async ({ run }, wordbookId) =>
  (await run('get_wordbook', { wordbookId })).items.map((item) => `${item.display_text}=${item.meaning_zh}`);
const titlesOnPage = ({ inPage }) =>
  inPage(() => LumaquillApp.userWordbooks.catalog().personal.map(({ title }) => title));
const currentBook = ({ inPage }) => inPage(() => LumaquillApp.book.ownBook()?.revisionId);
const ofDraft = (more) => (world) => ({ draftId: world.kept.draftId, ...more });
const ofBook = (more) => (world) => ({ wordbookId: world.kept.book.wordbookId, ...more });
const keepDraft = ({ draftId }, { kept }) => (kept.draftId = draftId);
const week = (student) => ({
  title: '七天动词',
  sourceRef: VERBS,
  quantity: 60,
  assignment: { ...student, completionDays: 7, startDate: '2031-02-25' },
});

const builtIn = [
  {
    tool: 'list_builtin_content',
    does: 'finds an appendix',
    args: { query: '内置不规则动词表' },
    then: ({ items }) =>
      assert.deepEqual(
        items.map(({ id }) => id),
        ['irregular-verbs'],
      ),
  },
  {
    tool: 'read_builtin_content',
    does: 'asks which lesson',
    args: { kind: 'grammar', query: '从句' },
    asks: '多个知识点',
  },
  {
    tool: 'read_builtin_content',
    does: 'shows every lesson of a stage, without questions',
    args: { kind: 'grammar', query: '初中全部从句', present: true },
    gives: { scope: 'junior' },
    then({ items, presentation }) {
      assert.ok(items.every(({ stage, questions }) => stage === 'junior' && !questions));
      assert.ok(presentation.text.startsWith(`${items[0].title}（初中）`));
      assert.equal(presentation.text.split(items[0].examples[0].sentence).length, 2);
    },
  },
  {
    tool: 'read_builtin_content',
    does: 'tells the model what a whole official book holds, not its rows',
    args: { kind: 'official_wordbook', id: 'cet4' },
    then(result) {
      assert.deepEqual(result.modelResult.sourceRef, { kind: 'official_wordbook', id: result.id });
      assert.ok(result.modelResult.rowCount > 1000 && result.modelResult.sourceDataComplete);
      assert.ok(JSON.stringify(result).length < 1000, JSON.stringify(result).length);
    },
  },
  {
    tool: 'read_builtin_content',
    does: 'shows a table when asked, and the model still gets only its summary',
    args: { ...VERBS, present: true },
    then({ presentation, modelResult }) {
      assert.match(presentation.text, /\n[^\n]*\| [^\n]*\narise \| arose \| arisen/);
      assert.deepEqual(Object.keys(modelResult), [
        'id',
        'title',
        'rowCount',
        'sourceRef',
        'sourceDataComplete',
      ]);
    },
  },
  {
    tool: 'read_builtin_content',
    does: 'shows exercises without their answers',
    async args({ run }) {
      const [{ id }] = (await run('list_builtin_content', { kind: 'knowledge' })).items;
      return { kind: 'knowledge', id, view: 'exercises', exerciseOffset: 1, exerciseLimit: 2, present: true };
    },
    then(result) {
      assert.match(result.presentation.text, /^2\. .*\n3\. /s);
      assert.doesNotMatch(JSON.stringify(result), /"answer"/);
    },
  },
];

const ownBook = [
  ...[
    ['a source too long for one book', { kind: 'official_wordbook', id: 'cet4' }, 'SOURCE_SIZE_LIMIT'],
    ['unknown favourites', { kind: 'favorite_wordbook', id: '没有这本' }, 'CONTENT_NOT_FOUND'],
  ].map(([what, sourceRef, fails]) => ({
    tool: 'prepare_wordbook',
    does: `refuses ${what}`,
    args: { title: '词书', sourceRef },
    fails,
  })),
  {
    tool: 'prepare_wordbook',
    does: 'takes a whole appendix with its forms, and fills it in from the dictionary',
    args: { title: '动词', sourceRef: { ...VERBS, displayFormat: 'with_forms' } },
    async then({ draftId, sampleEntries, richCoverage, itemCount }, { run }) {
      assert.equal(sampleEntries[0].display, 'arise / arose / arisen');
      assert.ok(
        itemCount > 100 && richCoverage.ipaUs > 100 && richCoverage.examples > 0,
        JSON.stringify(richCoverage),
      );
      const saved = await run('save_wordbook', { draftId });
      assert.equal(saved.itemCount, itemCount, JSON.stringify(saved));
    },
  },
  {
    tool: 'prepare_wordbook',
    does: 'takes a whole part of an official book',
    args: { title: '四级', sourceRef: { kind: 'official_wordbook', id: 'cet4', offset: 1000 } },
    gives: { itemCount: 1000 },
  },
  {
    tool: 'prepare_wordbook',
    does: 'begins an empty draft',
    args: { title: '草稿' },
    gives: { itemCount: 0 },
    then: keepDraft,
  },
  { tool: 'save_wordbook', does: 'refuses it', args: ofDraft(), fails: 'EMPTY_DOCUMENT' },
  {
    tool: 'append_wordbook_entries',
    does: 'adds entries',
    args: ofDraft({ entries: [entry('apple', '苹果'), entry('pear', '梨'), entry('plum', '李子')] }),
    gives: { itemCount: 3 },
  },
  {
    tool: 'append_wordbook_entries',
    does: 'overwrites none unasked',
    args: ofDraft({ entries: [entry('Apple', '公司')] }),
    fails: 'ENTRY_CONFLICT',
  },
  {
    tool: 'edit_wordbook_draft',
    does: 'renames and removes',
    args: ofDraft({ title: '水果', removeLemmas: ['PEAR'] }),
  },
  {
    tool: 'get_wordbook_draft',
    does: 'reads a page',
    args: ofDraft({ offset: 1 }),
    gives: { title: '水果', totalCount: 2, hasMore: false },
    then: ({ entries }) => assert.equal(entries[0].lemma, 'plum'),
  },
  {
    tool: 'get_wordbook_draft',
    does: "finds no other account's",
    as: 'teacher',
    args: ofDraft(),
    fails: 'DRAFT_NOT_FOUND',
  },
  {
    tool: 'save_wordbook',
    does: 'makes one book',
    args: ofDraft(),
    gives: { summary: '已保存《水果》，共2个词条' },
    async then(book, world) {
      world.kept.book = book;
      assert.equal((await world.run('save_wordbook', ofDraft()(world))).reused, true);
      assert.equal((await titlesOnPage(world)).filter((title) => title === '水果').length, 1);
    },
  },
  {
    tool: 'get_wordbook',
    does: 'reads a page with its complete entries',
    args: ofBook({ complete: true, limit: 1 }),
    gives: { totalCount: 2, nextOffset: 1 },
    then({ items, document }, { kept }) {
      assert.deepEqual(
        document.entries.map(({ lemma }) => lemma),
        ['apple'],
      );
      [kept.item] = items;
      assert.ok(kept.item.word_id);
    },
  },
  {
    tool: 'get_wordbook',
    does: "is refused another's book",
    as: 'admin',
    args: ofBook(),
    fails: 'WORDBOOK_READ_DENIED',
  },
  {
    tool: 'get_wordbook',
    does: 'pages an official book',
    args: { wordbookId: 'cet4', offset: 40 },
    gives: { nextOffset: 60 },
  },
  {
    tool: 'correct_wordbook_item',
    does: 'rewords an item of the book being studied',
    before: (world) => world.run('open_wordbook', ofBook({ activate: true })(world)),
    args: ({ kept }) => ({ revisionItemId: kept.item.revision_item_id, word: 'apple', meaning: '红苹果' }),
    then: async (_, { inPage }) =>
      assert.equal(await inPage(() => LumaquillApp.book.words()[0].meaning), '红苹果'),
  },
  {
    tool: 'revise_wordbook',
    does: 'keeps the book and its corrections',
    args: ofBook({ title: '水果二' }),
    async then({ draftId }, world) {
      const { wordbookId, revisionId } = await world.run('save_wordbook', { draftId });
      assert.equal(wordbookId, world.kept.book.wordbookId);
      assert.notEqual(revisionId, world.kept.book.revisionId);
      assert.deepEqual(await wordings(world, wordbookId), ['apple=红苹果', 'plum=n. 李子']);
    },
  },
  {
    tool: 'correct_wordbook_item',
    does: "rewords this device's copy of a book that is not being studied",
    async args(world) {
      const { items, revision } = await world.run('get_wordbook', ofBook()(world));
      world.kept.revisionId = revision.id;
      await world.inPage(
        ({ wordbook_id, id }) => LumaquillApp.userWordbooks.revisions.readRevision(wordbook_id, id),
        revision,
      );
      return { revisionItemId: items[1].revision_item_id, word: 'plum', meaning: '梅子' };
    },
    async then(_, { inPage, kept }) {
      const copy = await inPage(
        (id) => LumaquillApp.userWordbooks.readUserWordbookCache(id),
        kept.revisionId,
      );
      assert.equal(copy.items[1].meaning_zh, '梅子');
    },
  },
  ...[true, false].map((archived) => ({
    tool: 'archive_wordbook',
    does: archived ? 'archives' : 'restores',
    args: ofBook({ archived }),
    then: async (_, world) => assert.equal((await titlesOnPage(world)).includes('水果二'), !archived),
  })),
  {
    tool: 'delete_wordbook',
    does: 'deletes once the learner agrees',
    args: ofBook(),
    async meanwhile({ app }) {
      await app.waitForText('水果二', '#modal');
      await app.click('[data-assistant-confirm]');
    },
    gives: { deleted: true },
    then: async (_, world) => assert.ok(!(await titlesOnPage(world)).includes('水果二')),
  },
  {
    tool: 'create_wordbook',
    does: 'makes the favourites the current book',
    before: ({ run }) => run('change_favorite', { action: 'add', item: { word: 'river', meaning: '河' } }),
    args: { title: '收藏', sourceRef: { kind: 'favorite_wordbook', id: '默认' }, activate: true },
    gives: { activated: true },
    then: async ({ revisionId }, world) => assert.equal(await currentBook(world), revisionId),
  },
  {
    tool: 'create_wordbook',
    does: 'saves no book that is shorter than asked',
    args: { title: '太少', sourceRef: VERBS, quantity: 900 },
    asks: '尚未满足原要求',
  },
  {
    tool: 'create_wordbook',
    does: 'lets no student assign',
    args: week({ studentQuery: '小雨' }),
    fails: 'ROLE_DENIED',
  },
];

const teaching = [
  {
    tool: 'create_wordbook',
    does: 'asks about an ambiguous student before it makes anything',
    async before({ services, users: { teacher }, kept }) {
      const namesake = () => signUp(services, { role: 'student', teacher, displayName: '小雨' });
      kept.students = [await namesake(), await namesake()];
    },
    args: week({ studentQuery: '小雨' }),
    asks: '有同名账号',
    then: async (_, { run }) =>
      assert.ok(!(await run('list_wordbooks')).wordbooks.some(({ title }) => title === '七天动词')),
  },
  {
    tool: 'create_wordbook',
    does: 'spreads 60 items over 7 days, and makes no second book after a restart',
    args: ({ kept }) => week({ studentIds: [kept.students[0].id] }),
    context: ({ kept }) => ({ operationId: (kept.operationId = randomUUID()) }),
    gives: { summary: '已保存《七天动词》，共60个词条，并布置给小雨，每天9个' },
    async then(book, { app, run, kept }) {
      kept.book = book;
      assert.equal(book.assignment.assignments[0].due_date, '2031-03-03');
      await app.restart();
      await app.page.waitForFunction(() => LumaquillApp.library.isReady());
      const again = await run('create_wordbook', week({ studentIds: [kept.students[0].id] }), {
        operationId: kept.operationId,
      });
      assert.equal(again.wordbookId, book.wordbookId);
    },
  },
  {
    tool: 'list_wordbooks',
    does: 'lists that one book',
    then: ({ wordbooks }) => assert.equal(wordbooks.filter(({ title }) => title === '七天动词').length, 1),
  },
  {
    tool: 'assign_wordbook',
    does: "refuses someone else's student",
    args: ({ kept, users }) => ({ revisionId: kept.book.revisionId, studentIds: [users.stranger.id] }),
    fails: 'STUDENT_SCOPE_DENIED',
  },
  {
    tool: 'assign_wordbook',
    does: 'invents no due date',
    args: ({ kept }) => ({ revisionId: kept.book.revisionId, studentIds: [kept.students[1].id] }),
    gives: { assigned: true, dailyNewWords: 30, dueDate: null },
  },
  {
    tool: 'assign_existing_wordbook',
    does: 'finds the book by a part of its name',
    args: ({ kept }) => ({
      wordbookQuery: '七天',
      assignment: { studentQuery: kept.students[1].email, dailyNewWords: 5 },
    }),
    gives: { summary: '已将《七天动词》布置给小雨，每天5个' },
    then: ({ assignments }, { kept }) => (kept.assignmentId = assignments[0].id),
  },
  {
    tool: 'cancel_wordbook_assignment',
    does: 'cancels it',
    args: ({ kept }) => ({ assignmentId: kept.assignmentId }),
    async then(_, { services, kept }) {
      const [{ status }] = await services.call('/rest/v1/user_wordbook_assignments', {
        user: kept.students[1],
      });
      assert.equal(status, 'cancelled');
    },
  },
  {
    tool: 'revise_wordbook',
    does: "replaces a teacher's book by a simple list, which an unedited revision keeps",
    args: ofBook({ pairs: 'run 跑\nlook after 照顾' }),
    async then({ draftId }, world) {
      const { wordbookId } = await world.run('save_wordbook', { draftId });
      const unedited = await world.run('revise_wordbook', { wordbookId, title: '改名' });
      assert.equal((await world.run('save_wordbook', { draftId: unedited.draftId })).complete, false);
      assert.deepEqual(await wordings(world, wordbookId), ['run=跑', 'look after=照顾']);
    },
  },
  {
    tool: 'create_wordbook',
    does: 'starts the study of the new book',
    args: { title: '马上学', sourceRef: VERBS, quantity: 8, startStudy: true },
    gives: { started: true },
    async then({ revisionId }, world) {
      assert.equal(await currentBook(world), revisionId);
      assert.equal(await world.inPage(() => LumaquillApp.state.route), 'study');
    },
  },
].map((row) => ({ ...row, as: 'teacher' }));

export default [...builtIn, ...ownBook, ...teaching];
