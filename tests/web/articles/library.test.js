import assert from 'node:assert/strict';
import { randomUUID, webcrypto as crypto } from 'node:crypto';
import { test } from 'node:test';

import { IDBFactory } from 'fake-indexeddb';

import { parseImport } from '../../../web/articles/import/chapters.js';
import { create as createService } from '../../../web/articles/import/service.js';
import { create as createLibrary, DB_NAME, deriveTitle } from '../../../web/articles/store/library.js';
import { requestResult } from '../../../web/lib/indexed-db.js';

const TEXT = { title: 'Rain', content: '## One\nIt rained.\nAll day.\n## Two\nIt stopped.' };

function setUp(indexedDB = new IDBFactory()) {
  let time = 1000;
  const library = createLibrary({ indexedDB, crypto, now: () => (time += 1) });
  const caller = { identity: { userId: 'amy', generation: 1 }, isCurrent: () => true, saved: 0 };
  const service = createService({
    library,
    crypto,
    parseImport,
    getLimits: () => ({ maxTxtBytes: 1024 * 1024 }),
    getIdentity: () => caller.identity,
    isCurrent: () => caller.isCurrent(),
    onSaved: () => (caller.saved += 1),
  });
  return { library, service, caller };
}

test('an import is stored once, however often it is delivered', async () => {
  const { library, service, caller } = setUp();
  const input = { ...TEXT, operationId: randomUUID() };
  const both = await Promise.all([service.import(input), service.import(input)]);
  const first = both.find(({ replayed }) => !replayed);
  assert.deepEqual([first.chapterCount, first.paragraphCount, first.revision], [2, 3, 1]);
  assert.deepEqual(await service.import(input), { ...first, replayed: true });
  assert.equal((await library.list('amy')).length, 1);
  assert.equal(caller.saved, 1);
  await assert.rejects(service.import({ ...input, content: 'Other' }), { code: 'OPERATION_CONFLICT' });

  await library.remove('amy', first.articleId);
  assert.equal((await service.import(input)).status, 'deleted');
  const operation = await service.getOperation(input.operationId.toUpperCase());
  assert.deepEqual([operation.status, operation.payloadHash], ['deleted', undefined]);
});

test('an update needs the latest revision, and keeps what it does not name', async () => {
  const { library, service } = setUp();
  const { articleId } = await service.import({ ...TEXT, author: 'Ann', operationId: randomUUID() });
  const favorite = await library.toggleFavorite('amy', articleId);
  const update = { articleId, title: 'Sun', content: 'It shone.', operationId: randomUUID() };
  await assert.rejects(service.update({ ...update, expectedRevision: 1 }), {
    code: 'ARTICLE_REVISION_CONFLICT',
  });

  assert.equal((await service.previewUpdate({ ...update, expectedRevision: 2 })).status, 'preview');
  assert.equal((await service.update({ ...update, expectedRevision: 2 })).revision, 3);
  assert.equal((await service.update({ ...update, expectedRevision: 2 })).replayed, true);
  const { author, favoriteAt, createdAt, chapters, excerpt, revision } = await library.get('amy', articleId);
  assert.deepEqual(
    [author, favoriteAt, createdAt, chapters, excerpt, revision],
    ['Ann', favorite.favoriteAt, favorite.createdAt, [], 'It shone.', 3],
  );
});

test('tools see only personal articles of the signed-in learner', async () => {
  const { library, service, caller } = setUp();
  const story = await library.save('amy', { content: 'A story', sourceType: 'ai' });
  const foreign = await library.save('bob', TEXT);
  const older = await library.save('amy', TEXT);
  const newer = await library.save('amy', TEXT);
  const listed = async () => (await service.list()).items.map(({ articleId }) => articleId);
  assert.deepEqual(await listed(), [newer.id, older.id]);
  await library.toggleFavorite('amy', older.id);
  await library.save('amy', { ...newer, updatedAt: 9999 });
  assert.deepEqual(await listed(), [older.id, newer.id]);

  await assert.rejects(service.get({ articleId: story.id }), { code: 'ARTICLE_NOT_EDITABLE' });
  await assert.rejects(service.get({ articleId: foreign.id }), { code: 'ARTICLE_NOT_FOUND' });
  await assert.rejects(library.save('amy', foreign), /文章不属于当前账号/);
  await assert.rejects(library.remove('amy', foreign.id), /未找到这篇文章/);
  caller.identity = null;
  await assert.rejects(service.list(), { code: 'AUTH_REQUIRED' });
});

test('bad input is refused with its code', async () => {
  const { library, service } = setUp();
  const cases = [
    [{ title: ' ' }, 'INVALID_INPUT'],
    [{ title: '长'.repeat(81) }, 'INVALID_INPUT'],
    [{ author: 7 }, 'INVALID_INPUT'],
    [{ translation: [] }, 'INVALID_INPUT'],
    [{ sourceName: 'a.pdf' }, 'INVALID_INPUT'],
    [{ operationId: 'one' }, 'INVALID_OPERATION_ID'],
    [{ content: '长'.repeat(350_000) }, 'ARTICLE_TXT_TOO_LARGE'],
    [{ content: '## Empty' }, 'ARTICLE_CHAPTER_EMPTY'],
  ];
  for (const [change, code] of cases) {
    await assert.rejects(service.import({ ...TEXT, operationId: randomUUID(), ...change }), { code });
  }
  assert.deepEqual(await library.list('amy'), []);
});

test('a connection revoked at any step leaves article and receipt together, or neither', async () => {
  for (let checks = 0, done = false; !done; checks += 1) {
    const { library, service, caller } = setUp();
    let left = checks;
    caller.isCurrent = () => (left -= 1) >= 0;
    const operationId = randomUUID();
    done = await service.import({ ...TEXT, operationId }).then(
      () => true,
      (error) => assert.equal(error.code, 'ACCOUNT_CHANGED'),
    );
    const stored = (await library.list('amy')).length;
    assert.equal(stored, (await library.getImportOperation('amy', operationId)) ? 1 : 0);
  }
});

test('clearing an account leaves the others alone', async () => {
  const { library, service } = setUp();
  await service.import({ ...TEXT, operationId: randomUUID() });
  await library.save('bob', TEXT);
  assert.deepEqual(await library.clearOwner('amy'), { articles: 1, operations: 1 });
  assert.equal((await library.list('bob')).length, 1);
});

test('the first version of the database keeps its articles', async () => {
  const indexedDB = new IDBFactory();
  const opening = indexedDB.open(DB_NAME, 1);
  opening.onupgradeneeded = () =>
    opening.result
      .createObjectStore('articles', { keyPath: 'id' })
      .add({ id: 'old', ownerId: 'amy', ...TEXT });
  (await requestResult(opening)).close();

  const { library, service } = setUp(indexedDB);
  assert.equal((await service.get({ articleId: 'old' })).revision, 0);
  assert.equal((await library.toggleFavorite('amy', 'old')).revision, 1);
  assert.equal((await library.list('amy'))[0].excerpt.slice(0, 6), '## One');
});

test('a missing title comes from the first line', () => {
  assert.equal(deriveTitle('\n## Title: **The Fox**\nText'), 'The Fox');
  assert.equal(deriveTitle('***\nText', ['a', 'b', 'c', 'd']), '单词记忆故事 · a、b、c');
});
