// Instructions that go through the whole engine to the app's actions.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { planStep, startAiProvider } from '../../services/ai-provider.js';
import { launchLearner } from '../collections/steps.js';
import { waitUntil } from '../support/index.js';
import { launchChat, LOG, say } from './chat-steps.js';
import { makeDue } from './due-words.js';
import { runTool } from './tool-call.js';

const CHUNKS = 10;
/** Too long for two of them to share a chunk. */
const PARAGRAPH = 'The tide came in at dawn and nobody saw the boat leave. '.repeat(90).trim();

const instruct = (app, text) =>
  app.page.evaluate((instruction) => LumaquillApp.getAssistant().engine.submit(instruction), text);

test('a translation that was stopped goes on after a restart, and is saved once', async (t) => {
  const app = await launchLearner(t, { role: 'student' });
  const provider = await startAiProvider(t);
  await provider.configure(app.services);
  const content = Array(CHUNKS).fill(PARAGRAPH).join('\n\n');
  const { articleId } = await runTool(app, 'import_article', { title: 'Tides', content });

  const asked = [];
  const translate = ({ text }) => {
    const { partIndex } = JSON.parse(text.split('input = ')[1]);
    asked.push(partIndex);
    return { json: { translation: `第${partIndex}段。` } };
  };
  const call = { name: 'translate_article', arguments: { articleId } };
  let release;
  const held = (request) => new Promise((resolve) => (release = () => resolve(translate(request))));
  const load = { name: 'load_tools', arguments: { names: [call.name] } };
  provider.reply(planStep({ toolCalls: [load] }));
  provider.reply(
    planStep({ toolCalls: [call], completeAfterTools: true }),
    translate,
    translate,
    translate,
    held,
  );
  const running = instruct(app, '把文章库里的 Tides 译完并保存');
  await waitUntil(() => release, 'the fourth chunk to be asked for');
  await app.page.evaluate(() => void LumaquillApp.getAssistant().engine.cancel());
  assert.equal((await running).status, 'cancelled');
  release();
  await app.page.evaluate(() => LumaquillApp.getAssistant().engine.flushCheckpoint());

  await app.restart();
  await app.page.waitForFunction(() => LumaquillApp.library.isReady());
  provider.always(translate);
  const { status } = await app.page.evaluate(() => LumaquillApp.getAssistant().engine.resume(''));

  assert.equal(status, 'completed');
  const numbers = Array.from({ length: CHUNKS }, (_, index) => index + 1);
  assert.deepEqual([...new Set(asked)], numbers);
  assert.equal(asked.lastIndexOf(3), 2, 'the first three are not asked for again');
  const saved = await runTool(app, 'get_article', { articleId, limit: 60_000 });
  assert.equal(saved.revision, 2);
  assert.deepEqual(saved.translation.match(/\d+/g).map(Number), numbers);
});

test('words are marked as mastered only after the learner has agreed in the chat', async (t) => {
  const { app, provider } = await launchChat(t);
  await app.page.waitForFunction(
    () => LumaquillApp.library.isReady() && LumaquillApp.state.ui.lastFullSyncAt,
  );
  const [item] = await app.page.evaluate(() => LumaquillApp.book.words().slice(0, 1));
  await app.page.evaluate(makeDue, [item]);
  const isMastered = () => app.page.evaluate((word) => LumaquillApp.marks.isManualMastered(word), item);
  const call = { name: 'batch_master_words', arguments: { words: [item.word], confirmed: true } };
  provider.always(planStep({ toolCalls: [call], completeAfterTools: true }));

  await say(app, '把待复习词里简单的斩掉');
  await app.waitForText('以下共 1 个词拟标记为已掌握');
  assert.equal(await isMastered(), false);
  await app.clickText('确认将这 1 个词标记为已掌握');
  await app.waitForText(`已将 1 个词标记为已掌握：${item.word}`, LOG);
  assert.equal(await isMastered(), true);
});

test('开始随身听 starts listening and ends as a success, and the assistant can sign out', async (t) => {
  const app = await launchLearner(t, { role: 'user' });
  const { status, error } = await instruct(app, '开始随身听');
  assert.equal(status, 'completed', JSON.stringify(error));
  assert.equal(await app.page.evaluate(() => LumaquillApp.state.route), 'listening');
  await app.page.waitForSelector('[aria-label="暂停"]');

  await runTool(app, 'account_action', { action: 'sign_out' });
  await app.waitForToast('已退出登录');
  assert.equal(await app.page.evaluate(() => LumaquillApp.hasSession()), false);
});
