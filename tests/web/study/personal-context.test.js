import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DAY_MS, MINUTE_MS } from '../../../web/lib/dates.js';
import * as engine from '../../../web/study/engine/index.js';
import { createPersonalContext } from '../../../web/study/questions/personal-context.js';
import { startServices } from '../../services/process.js';
import { createDevice } from '../support/device.js';

test('the services derive from the stored answers the same confusion that the page counted', async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const user = await services.createUser();
  const { cloud } = createDevice(services, user);
  const idOf = async (word) => (await cloud.getLearningItemByTargetKey('word', word)).word_id;
  const [target, effect, cat] = await Promise.all(['affect', 'effect', 'cat'].map(idOf));
  const newContext = () =>
    createPersonalContext({ cloud, fence: () => () => true, getOwnerId: () => user.id }, engine);

  const start = Date.now() - 100 * DAY_MS;
  const counted = newContext();
  const answers = [
    [0, effect],
    [30, effect],
    [31, target],
    [45, cat],
    [60, target],
  ];
  const events = answers.map(([day, chosen]) => {
    const time = start + day * DAY_MS;
    counted.applyLocalConfusionAnswer(target, 'en_to_zh', [effect, cat], chosen, chosen === target, time);
    return engine.applyAnswer({
      session: engine.createSession({ items: [{ wordId: target }] }),
      firstAttemptCorrect: chosen === target,
      firstClickedOptionId: chosen,
      presentedDistractorWordIds: [effect, cat],
      userId: user.id,
      now: time,
    }).event;
  });
  await cloud.upsertLearningEvents(events.reverse());

  const derived = newContext();
  await derived.warmPersonalizedDistractorContext([{ contentType: 'word', contentId: target }]);
  const statOf = (context, id) => {
    const stat = context.contextOf(target, 'en_to_zh').stats.get(id);
    return { ...stat, recentWrongScore: Number(stat.recentWrongScore.toFixed(6)) };
  };
  for (const id of [effect, cat]) assert.deepEqual(statOf(derived, id), statOf(counted, id));
  assert.deepEqual(statOf(derived, effect), {
    direction: 'en_to_zh',
    recentWrongScore: 0.75,
    cumulativeWrongCount: 2,
    consecutiveCorrectCount: 2,
    lastWrongAt: start + 30 * DAY_MS,
    lastCorrectAt: start + 60 * DAY_MS,
    cooldownUntil: start + 60 * DAY_MS + 15 * MINUTE_MS,
    updatedAt: start + 60 * DAY_MS,
  });
  assert.ok(derived.contextOf(target, 'en_to_zh').relations.get(effect).baseWeight > 0);
  assert.equal(derived.candidateById(cat).word, 'cat');
});

test('a failed context is ignored and asked again, and a detail table the services lack counts as no rows', async (t) => {
  const services = await startServices();
  t.after(() => services.stop());
  const user = await services.createUser();
  const { cloud, network } = createDevice(services, user);
  const target = (await cloud.getLearningItemByTargetKey('word', 'affect')).word_id;
  const context = createPersonalContext(
    { cloud, fence: () => () => true, getOwnerId: () => user.id },
    engine,
  );
  const item = { contentType: 'word', contentId: target };
  const rpc = /get_personalized_distractor_context/;

  network.answer(rpc, { message: 'boom' }, { status: 500 });
  await context.warmPersonalizedDistractorContext([item]);
  assert.equal(context.contextOf(target, 'en_to_zh').stats.size, 0);
  await context.warmPersonalizedDistractorContext([item]);
  assert.equal(network.sent(rpc).length, 2);

  network.answer(/word_family_details/, { message: 'no such table' }, { status: 404 });
  const details = await cloud.getWordStudyDetails([target]);
  assert.deepEqual(details.families, []);
  assert.ok(details.senses.length > 0);
  network.answer(/word_senses/, { message: 'down' }, { status: 503 });
  await assert.rejects(cloud.getWordStudyDetails([target]));
});
