import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { startAiProvider, translating } from '../../services/ai-provider.js';
import { launchSettled, waitUntilSettled } from '../shell/steps.js';
import { waitUntil } from '../support/index.js';
import { pdfOf } from './pdf.js';
import { doubleClick, openLibrary, storedArticles } from './steps.js';

async function chooseFile(app, name, content) {
  const file = path.join(app.home, name);
  await writeFile(file, content);
  await (await app.page.waitForSelector('#articleImportForm [type="file"]')).uploadFile(file);
}

/** About 4,700 characters of English in wrapped lines, then their Chinese. */
function pageOf(number) {
  const line = (index) =>
    `the keeper climbed the stairs again. Entry ${number}-${index} of the log says that on a night of wind`;
  const english = ['At dusk', ...Array.from({ length: 50 }, (_, index) => line(index)), 'he slept.'];
  return [...english, `这是第${number}页的灯塔`, '日志。'];
}

test('a PDF is imported, and its translation resumes after a crash', async (t) => {
  const app = await launchSettled(t);
  const provider = await startAiProvider(t);
  await provider.configure(app.services);
  await openLibrary(app);
  await app.clickText('导入文章');

  await app.type('[name="english"]', 'What I typed.');
  const unreadable = [
    ['%PDF-1.4 and no more', 'PDF 已损坏或格式不受支持'],
    [pdfOf([['Secret']], { encrypted: true }), 'PDF 已加密'],
    [pdfOf([[]]), 'PDF 没有可提取的文字'],
  ];
  for (const [content, message] of unreadable) {
    await chooseFile(app, 'bad.pdf', content);
    await app.waitForText(message, '.sheet');
  }
  assert.equal(await app.page.$eval('[name="english"]', ({ value }) => value), 'What I typed.');

  await chooseFile(app, 'Lighthouse.PDF', pdfOf([1, 2, 3].map(pageOf)));
  await app.waitForText('中英对照已分别填入');
  await app.clickText('保存文章');
  await app.waitForText('这是第3页的灯塔日志。', '.article-translation');
  const [imported] = await storedArticles(app);
  assert.deepEqual([imported.title, imported.paragraphPairs.length], ['Lighthouse', 3]);
  assert.match(imported.content, /^At dusk the keeper climbed .* night of wind the keeper/);

  const held = deferred();
  provider.always(translating());
  provider.reply(translating(), (request) => held.promise.then(() => translating()(request)));
  await app.clickText('AI 翻译');
  await app.click('[data-action="article-confirm"]');
  await waitUntil(() => provider.requests.length === 2, 'the second chunk');
  await app.waitForText('翻译中 1/3');
  const [{ translationBatches }] = await storedArticles(app);
  assert.deepEqual(
    translationBatches.map(({ content }) => content !== ''),
    [true, false, false],
  );
  await app.kill();
  held.resolve();

  await app.start({ storage: { lumaquill_supabase_session_v1: JSON.stringify(app.user.session) } });
  await waitUntilSettled(app);
  const sent = [];
  app.page.on('request', (request) => {
    if (request.postData()?.includes('article-translate'))
      sent.push(JSON.parse(request.postData()).operation_id);
  });
  await openLibrary(app);
  await app.click('[data-article-open]');
  await app.clickText('AI 翻译');
  await app.click('[data-action="article-confirm"]');
  await app.waitForToast('译文已保存到本机');
  assert.deepEqual(
    sent,
    translationBatches.slice(1).map(({ operationId }) => operationId),
  );
  assert.equal(provider.requests.length, 3);

  await doubleClick(app, 'dusk');
  await app.waitForText('译：At dusk the keeper climbed the stairs again.', '.reader-sheet');
});
