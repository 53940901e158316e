import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';

const CHAPTERS = 'Chapter 1\nThe tide came in at dawn.\n\nChapter 2\nNobody saw the boat leave.';
const PICTURE =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const LONG_TEXT = 'The tide came in. '.repeat(4000).trim();
const STORY_WORDS = Array.from({ length: 130 }, (_, index) => `word${index}`);
const [IMPORT, STORY] = [randomUUID(), randomUUID()];

const inputOf = ({ text }) => JSON.parse(text.split('input = ')[1]);
const translation = (text) => ({ json: { translation: text } });
const stored = ({ inPage }, id) =>
  inPage((articleId) => LumaquillApp.articles.library.get(LumaquillApp.getOwnerId(), articleId), id);
const harbour = ({ kept }, more) => ({ articleId: kept.harbour, ...more });

async function keepArticle({ run, kept }, name, content) {
  kept[name] = (await run('import_article', { title: name, content })).articleId;
}

export default [
  {
    tool: 'import_article',
    does: 'saves an article once, however often it is delivered',
    args: { title: 'Harbour', content: CHAPTERS, sourceName: 'scan.pdf' },
    context: { operationId: IMPORT },
    gives: { saved: true, chapterCount: 2 },
    async then({ articleId }, world) {
      world.kept.harbour = articleId;
      assert.equal((await stored(world, articleId)).sourceName, 'scan.pdf.txt');
      const args = { title: 'Harbour', content: CHAPTERS, sourceName: 'scan.pdf' };
      assert.equal((await world.run('import_article', args, { operationId: IMPORT })).articleId, articleId);
    },
  },
  {
    tool: 'list_articles',
    does: 'searches the texts',
    before: (world) => keepArticle(world, 'emoji', 'ab😀cd'),
    args: { query: 'THE BOAT LEAVE' },
    then: ({ items }) =>
      assert.deepEqual(
        items.map(({ title }) => title),
        ['Harbour'],
      ),
  },
  {
    tool: 'get_article',
    does: 'never ends a page inside a character',
    args: ({ kept }) => ({ articleId: kept.emoji, limit: 3 }),
    gives: { content: 'ab😀', nextOffset: 4, hasMore: true, totalCharacters: 6 },
  },
  {
    tool: 'get_article',
    does: 'refuses a page past the end',
    args: ({ kept }) => ({ articleId: kept.emoji, offset: 7 }),
    fails: 'ASSISTANT_ARTICLE_PAGE_INVALID',
  },
  {
    tool: 'get_article',
    does: 'does not find an article of another account',
    as: 'teacher',
    args: harbour,
    fails: 'ARTICLE_NOT_FOUND',
  },
  {
    tool: 'translate_article',
    does: 'offers the real chapters in place of an unknown one',
    args: (world) => harbour(world, { scope: '3' }),
    asks: '请选择实际章节或全文翻译',
    then: ({ options }) => assert.equal(options.length, 2),
  },
  {
    tool: 'translate_article',
    does: 'writes nothing when asked for the language that the text is in',
    args: (world) => harbour(world, { direction: 'en' }),
    asks: '已是英文',
    then: async (_, world) => assert.equal((await stored(world, world.kept.harbour)).revision, 1),
  },
  {
    tool: 'translate_article',
    does: 'translates one chapter and leaves the other',
    before: ({ provider }) => provider.reply(translation('没人看见船离开。')),
    args: (world) => harbour(world, { scope: '2' }),
    gives: { verified: true, translatedChapterIds: ['chapter-002'] },
    then: async (_, world) => assert.equal((await stored(world, world.kept.harbour)).translation, ''),
  },
  {
    tool: 'get_article',
    does: "reads a chapter's own translation before the whole one exists",
    args: (world) => harbour(world, { chapterId: 'chapter-002' }),
    gives: { chapterId: 'chapter-002', translation: '没人看见船离开。', hasMore: false },
  },
  {
    tool: 'get_article',
    does: 'names the chapters when asked for one it lacks',
    args: (world) => harbour(world, { chapterId: 'chapter-009' }),
    fails: 'CONTENT_NOT_FOUND',
  },
  {
    tool: 'update_article',
    does: 'refuses an old revision',
    args: (world) => harbour(world, { expectedRevision: 1, title: 'Lost' }),
    fails: 'ARTICLE_REVISION_CONFLICT',
  },
  {
    tool: 'update_article',
    does: 'renames without losing a partial translation',
    args: (world) => harbour(world, { expectedRevision: 2, title: 'The Harbour' }),
    gives: { saved: true, revision: 3 },
    async then(_, world) {
      const { title, chapters } = await stored(world, world.kept.harbour);
      assert.deepEqual([title, chapters[1].translation], ['The Harbour', '没人看见船离开。']);
    },
  },
  {
    tool: 'update_article',
    does: 'replaces the text',
    args: ({ kept }) => ({ articleId: kept.emoji, expectedRevision: 1, content: 'Plain words.' }),
    then: async ({ articleId }, world) =>
      assert.equal((await stored(world, articleId)).content, 'Plain words.'),
  },
  {
    tool: 'translate_article',
    does: 'makes the whole translation with the last chapter',
    before: ({ provider }) => provider.reply(translation('黎明时涨潮了。')),
    args: (world) => harbour(world, { chapterIds: ['chapter-001'] }),
    async then(_, world) {
      assert.match((await stored(world, world.kept.harbour)).translation, /涨潮了。\n\n## .*\n没人看见/);
    },
  },
  {
    tool: 'translate_article',
    does: 'keeps a Chinese original beside its English',
    async before(world) {
      await keepArticle(world, 'chinese', '今天的天气很好，我们去海边散步。');
      world.provider.reply(translation('We walked by the sea.'));
    },
    args: ({ kept }) => ({ articleId: kept.chinese }),
    async then({ articleId }, world) {
      const { content, translation: original } = await stored(world, articleId);
      assert.deepEqual([content, original], ['We walked by the sea.', '今天的天气很好，我们去海边散步。']);
    },
  },
  {
    tool: 'open_page',
    does: 'shows an article in the reader',
    args: (world) => ({ route: 'article-detail', params: harbour(world) }),
    gives: { goalCompleted: true },
    then: (_, { app }) => app.waitForText('The Harbour'),
  },
  ...[
    { does: 'keeps the article when the learner says no', revision: 4, answer: '取消', asks: '请确认' },
    { does: 'refuses an old revision', revision: 3, answer: '确认', fails: 'ARTICLE_REVISION_CONFLICT' },
    { does: 'deletes once the learner agrees', revision: 4, answer: '确认', gives: { deleted: true } },
  ].map(({ revision, answer, ...row }) => ({
    ...row,
    tool: 'delete_article',
    args: (world) => harbour(world, { expectedRevision: revision }),
    async meanwhile({ app }) {
      await app.waitForText('The Harbour', '#modal');
      await app.click('#modal button', answer);
    },
    then: async ({ deleted }, world) =>
      assert.equal(!(await stored(world, world.kept.harbour)), deleted === true),
  })),
  {
    tool: 'generate_memory_story',
    does: 'writes 130 words as three articles, and none again on a retry',
    before({ provider }) {
      const story = (request) => ({
        json: {
          title: 'Story',
          content: `It has ${inputOf(request).words.length} words.`,
          translation: '故事。',
        },
      });
      provider.reply(story, story, story);
    },
    args: { words: STORY_WORDS, title: '' },
    context: { operationId: STORY },
    gives: { saved: true, count: 3 },
    async then({ articles, links }, world) {
      const records = await Promise.all(articles.map(({ articleId }) => stored(world, articleId)));
      assert.deepEqual(
        records.map(({ content }) => content.match(/\d+/)[0]),
        ['60', '60', '10'],
      );
      const args = { words: STORY_WORDS, title: '' };
      assert.deepEqual((await world.run('generate_memory_story', args, { operationId: STORY })).links, links);
    },
  },
  {
    tool: 'generate_memory_story',
    does: 'needs three different words',
    args: { words: ['tide', ' tide ', 'boat'], title: '' },
    fails: 'ASSISTANT_STORY_WORDS',
  },
  {
    tool: 'extract_material',
    does: 'transcribes a picture and pages the text',
    before: ({ provider }) => provider.reply({ json: { text: 'Dear Tom, hello.' } }),
    args: { attachmentId: 'a1', offset: 5, limit: 3 },
    context: { attachments: [{ id: 'a1', name: 'letter.png', kind: 'image', dataUrl: PICTURE }] },
    gives: { content: 'Tom', filename: 'letter.png', nextOffset: 8 },
  },
  {
    tool: 'import_article_workflow',
    does: 'imports an attachment of several pages',
    args: { title: 'Long', attachmentId: 'a2' },
    context: { attachments: [{ id: 'a2', name: 'long.txt', kind: 'document', text: LONG_TEXT }] },
    gives: { verified: true, translated: false },
    then: async ({ articleId }, world) => assert.equal((await stored(world, articleId)).content, LONG_TEXT),
  },
  {
    tool: 'import_article_workflow',
    does: 'imports and translates',
    before: ({ provider }) => provider.reply(translation('早上好。')),
    args: { title: 'Short', content: 'Good morning.', translate: true },
    gives: { summary: '已导入《Short》并保存全文翻译' },
    then: async ({ articleId }, world) =>
      assert.equal((await stored(world, articleId)).translation, '早上好。'),
  },
  {
    tool: 'extract_material',
    does: 'reads nothing but the attachments of the task',
    args: { attachmentId: '/etc/passwd' },
    fails: 'ASSISTANT_ATTACHMENT_MISSING',
  },
];
