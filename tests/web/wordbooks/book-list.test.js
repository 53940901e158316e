import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { markupText } from '../../../web/lib/html.js';
import { createBookList } from '../../../web/wordbooks/catalog/book-list.js';
import { ownBooksView } from '../../../web/wordbooks/catalog/list-view.js';

const teacherBook = { id: 'b', title: '第三单元', audience: 'teacher' };

/** `answers` holds each scope's rows, a promise of them, or its error. */
function listOn(answers) {
  const getUserWordbooks = async (scope) => {
    if (answers[scope] instanceof Error) throw answers[scope];
    return answers[scope] ?? [];
  };
  const app = {
    getOwnerId: () => 'me',
    fence: () => () => true,
    cloud: { getUserWordbooks },
    privateLibrary: { configured: () => false },
  };
  const list = createBookList(app, { changed() {}, finished() {} });
  const reload = async () =>
    markupText(ownBooksView(await list.loadUserWordbookCatalog(true), '自建词书', { day: '2026-03-02' }));
  return { list, reload };
}

test('a source that fails is never shown as having no books', async () => {
  const answers = { teacher: new Error('服务繁忙') };
  const { reload } = listOn(answers);
  assert.match(await reload(), /词书读取失败.*服务繁忙/s);

  answers.teacher = [teacherBook];
  assert.doesNotMatch(await reload(), /失败/);
  answers.teacher = new Error('服务繁忙');
  assert.match(await reload(), /服务繁忙.*第三单元/s);
});

test('a slow read from before a save does not take the new book away', async () => {
  const slow = deferred();
  const answers = { teacher: slow.promise };
  const { list, reload } = listOn(answers);
  const earlier = reload();
  answers.teacher = [teacherBook];
  await reload();
  slow.resolve([]);
  await earlier;
  assert.equal(list.userWordbookById('b').title, '第三单元');
});
