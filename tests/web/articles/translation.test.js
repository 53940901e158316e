import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { IDBFactory } from 'fake-indexeddb';

import { parseImport } from '../../../web/articles/import/chapters.js';
import { createTranslations } from '../../../web/articles/pages/translations.js';
import { workOfArticle, workOfBook } from '../../../web/articles/pages/works.js';
import { alignSentences } from '../../../web/articles/reader/alignment.js';
import { create as createService } from '../../../web/articles/import/service.js';
import { create as createLibrary } from '../../../web/articles/store/library.js';
import { translationChunks } from '../../../web/articles/translation/chunks.js';
import { launchServices } from '../../e2e/support/services.js';
import { startAiProvider, translating } from '../../services/ai-provider.js';
import { createDevice } from '../support/device.js';

test('chunks end at a paragraph, else at a sentence, and never inside a character', () => {
  const cases = [
    [`${'Word after word. '.repeat(100)}\n\n`.repeat(12), 'zh', /\n\n$/],
    ['Dr. Who came late. '.repeat(900), 'zh', /late\. ?$/],
    [`一${'𠮷'.repeat(2000)}`, 'en', /𠮷$/u],
  ];
  for (const [text, target, ending] of cases) {
    const chunks = translationChunks(text, target);
    assert.ok(chunks.length > 1);
    assert.equal(chunks.join(''), text);
    for (const chunk of chunks)
      assert.ok(chunk.length <= (target === 'zh' ? 8000 : 3000) && ending.test(chunk));
  }
});

test('AI translation through the gateway', async (t) => {
  const services = await launchServices(t);
  const provider = await startAiProvider(t);
  await provider.configure(services);
  provider.always(translating());
  const { cloud } = createDevice(services, await services.createUser());
  const library = createLibrary({ indexedDB: new IDBFactory(), crypto });
  const ignore = () => {};
  let ownerId = 'amy';
  let message = '';
  const translations = createTranslations({
    library,
    translateArticle: cloud.translateArticle,
    getOwnerId: () => ownerId,
    fence: () => () => true,
    toast: (text) => (message = text),
    onSaved: ignore,
    onProgress: ignore,
    onTranslated: ignore,
  });
  const store = (content, translation) => library.save(ownerId, parseImport(content, translation));

  async function translate(article, chosen = [0]) {
    const { key, passages } = workOfArticle(article);
    await translations.translate(
      key,
      chosen.map((index) => passages[index]),
    );
    return library.get(ownerId, article.id);
  }

  await t.test('a sentence that is cut between two chunks is joined again', async () => {
    const content = `Short one. Then ${'and on '.repeat(1200)}it went. The\fend.`;
    const { sentencePairs, paragraphPairs, translationBatches } = await translate(await store(content));
    assert.equal(message, '译文已保存到本机');
    assert.deepEqual([sentencePairs.length, paragraphPairs.length, translationBatches.length], [3, 1, 0]);
    assert.ok(alignSentences(content, '', sentencePairs).every(({ alignment }) => alignment === 'provided'));
  });

  await t.test('Chinese becomes English, and the original stays while other chapters wait', async () => {
    const once = await translate(await store('## 甲\n他来了。他走了。\n## 乙\n天黑了。'));
    assert.equal(once.content, '## 甲\nTranslated. Translated.\n\n## 乙\n天黑了。');
    // The whole translation waits for the last chapter; the first keeps the learner's original meanwhile.
    assert.deepEqual([once.translation, once.chapters[0].translation], ['', '他来了。他走了。']);
    await translate(once);
    assert.equal(provider.requests.at(-1).question.sentences[0].text, '他来了。');
  });

  await t.test(
    'a tool writes back what it read of a partly translated article, and loses nothing',
    async () => {
      const half = await translate(await store('## A\nOne.\n## B\nTwo.'), [1]);
      const service = createService({
        library,
        crypto,
        parseImport,
        getLimits: () => ({ maxTxtBytes: 1024 * 1024 }),
        getIdentity: () => ({ userId: ownerId, generation: 1 }),
        isCurrent: () => true,
      });
      // As earlier versions stored it: a whole translation of the one chapter that had one.
      await library.save(ownerId, { ...half, translation: '## B\n译：Two.' });
      const read = await service.get({ articleId: half.id });
      const { articleId, revision: expectedRevision, content, translation } = read;
      const written = { articleId, expectedRevision, title: 'Two chapters', content, translation };
      await service.update({ ...written, operationId: randomUUID() });
      const { title, chapters } = await library.get(ownerId, half.id);
      assert.deepEqual(
        [title, translation, chapters.map((chapter) => chapter.translation)],
        ['Two chapters', '', ['', '译：Two.']],
      );
    },
  );

  await t.test('deleting the article ends its job, and says so', async () => {
    const article = await store('One.');
    provider.reply(async (request) => {
      translations.abort(workOfArticle(article).key);
      await library.remove(ownerId, article.id);
      return translating()(request);
    });
    message = '';
    assert.equal(await translate(article), null);
    assert.equal(message, '翻译失败：账号或文章已变化，请重新打开文章');
  });

  await t.test('translated chapter titles are kept', async () => {
    const { translation } = await translate(
      await store('## A\nOne.\n## B\nTwo.', '## 甲\n一。\n## 乙\n二。'),
      [1],
    );
    assert.equal(translation, '## 甲\n一。\n\n## 乙\n译：Two.');
  });

  await t.test('an edit stops the job and a new star does not', async () => {
    const meanwhile = (write) => provider.reply((request) => write().then(() => translating()(request)));
    const article = await store('One.');
    meanwhile(() => library.toggleFavorite(ownerId, article.id));
    const starred = await translate(article);
    assert.deepEqual([starred.translation, starred.favorite], ['译：One.', true]);

    meanwhile(() => library.save(ownerId, { ...article, content: 'Edited.' }));
    const edited = await translate(starred);
    assert.equal(message, '翻译失败：文章内容已修改，请重新选择翻译');
    assert.deepEqual([edited.content, edited.translation], ['Edited.', '']);
  });

  await t.test('an unusable answer leaves the article as it was', async () => {
    provider.reply('<b>no</b>', '{"1": 7}');
    const { content, translation } = await translate(await store('One.', '一。'));
    assert.match(message, /^翻译失败：AI 未返回/);
    assert.deepEqual([content, translation], ['One.', '一。']);
  });

  await t.test('sentences that are stored at once do not overwrite each other', async () => {
    const [passage] = workOfArticle(await store('## A\nOne. Two.')).passages;
    const keep = (sentenceId) =>
      translations.storeSentence(passage, { sentenceId, text: 'One.', operationId: 'a' });
    await Promise.all(['p0s0', 'p0s1'].map(keep));
    const { chapters } = await library.get(ownerId, passage.parentArticleId);
    assert.deepEqual(Object.keys(chapters[0].sentenceTranslations), ['p0s0', 'p0s1']);
  });

  await t.test('every account on a device can translate the same built-in chapter', async () => {
    const book = { id: 'tale', chapters: [{ id: 'chapter-001', title: 'Tale', content: 'Once.' }] };
    for (ownerId of ['bob', 'cat']) {
      const { key, passages } = workOfBook(book, ownerId, ignore);
      await translations.translate(key, passages);
      assert.deepEqual(
        (await library.list(ownerId)).map(({ translation }) => translation),
        ['译：Once.'],
      );
    }
  });
});
