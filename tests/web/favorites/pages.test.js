import assert from 'node:assert/strict';
import { test } from 'node:test';

import { unknownBookPage } from '../../../web/favorites/pages.js';
import { markupText } from '../../../web/lib/html.js';

test('a book that is not among those read says it is gone, and waits only while the list is read', () => {
  const cases = [
    [{ status: 'loading', error: '' }, 'spinner'],
    [{ status: 'ready', error: '' }, '未找到这个单词本'],
    [{ status: 'error', error: '网络不可用' }, '单词本读取失败'],
  ];
  for (const [read, shown] of cases) {
    const markup = markupText(unknownBookPage({ ...read, promise: null }));
    assert.match(markup, new RegExp(shown), read.status);
    if (read.status !== 'loading') assert.doesNotMatch(markup, /spinner/, read.status);
  }
});
