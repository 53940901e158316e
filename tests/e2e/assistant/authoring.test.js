import assert from 'node:assert/strict';
import { test } from 'node:test';
import { planStep, startAiProvider } from '../../services/ai-provider.js';
import { launchApp, signUp } from '../support/index.js';
import { LOG, openAssistant, say } from './chat-steps.js';

test('a teacher is asked which student, and one book is then made, assigned and linked', async (t) => {
  const [provider, app] = [await startAiProvider(t), await launchApp(t, { role: 'teacher' })];
  const { services, user: teacher } = app;
  await provider.configure(services);
  const namesake = () => signUp(services, { role: 'student', teacher, displayName: '小雨' });
  const [, chosen] = [await namesake(), await namesake()];
  const books = () => services.call('/rest/v1/user_wordbooks', { user: teacher });
  function creation(student) {
    const source = { sourceRef: { kind: 'appendix', id: '不规则动词' }, quantity: 60 };
    const args = { title: '七天动词', ...source, assignment: { ...student, completionDays: 7 } };
    return planStep({ toolCalls: [{ name: 'create_wordbook', arguments: args }], completeAfterTools: true });
  }

  await openAssistant(app);
  provider.reply(creation({ studentQuery: '小雨' }));
  await say(app, '把60个不规则动词做成词书，布置给小雨，7天背完');
  await app.waitForText('有同名账号，请选择具体学生');
  assert.deepEqual(await books(), []);

  provider.reply(creation({ studentIds: [chosen.id] }));
  await app.clickText(`小雨 · ${chosen.email}`);
  await app.waitForText('已保存《七天动词》，共60个词条，并布置给小雨，每天9个', LOG);
  assert.equal((await books()).length, 1);
  const [assignment] = await services.call('/rest/v1/user_wordbook_assignments', { user: chosen });
  assert.equal(assignment.daily_new_words, 9);

  await app.clickText('七天动词');
  await app.waitForText('arise');
});
