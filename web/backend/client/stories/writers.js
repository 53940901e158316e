// The two who can write a story: the operator's gateway and the learner's own relay.
import { errorDetails, errorWith } from '../../../lib/errors.js';
import { englishOfStories } from '../../../lib/story-text.js';
import { chunks } from '../../../lib/values.js';
import { relayAccessDenied } from '../calls/own-relay.js';
import { relayAccessCalls } from '../calls/relay-access.js';
import { relayCalls } from '../calls/relay.js';
import { storyMessages } from './relay-prompt.js';

/** @import { Core } from '../core.js' */
/** @import { StoryOrder, StoryWriter } from './types.js' */

const WORDS_PER_RELAY_STORY = 60;
const RELAY_GENERATION = { temperature: 0.7, maxTokens: 6000 };
const NO_CONTENT = 'AI_STORY_EMPTY';

const PROVIDER_REFUSALS = ['PROVIDER_AUTH_FAILED', 'PROVIDER_BALANCE_EMPTY', 'PROVIDER_CONTENT_FILTER'];
const GATEWAY_REFUSALS = [
  'DAILY_LIMIT',
  'MONTHLY_LIMIT',
  'INVALID_STORY_BATCH',
  'PROVIDER_CHANGED',
  NO_CONTENT,
];
const REFUSAL_STATUSES = [400, 401, 403, 409, 422];
const PAYMENT_REQUIRED = 402;

/** @param {unknown} error */
export function failureCode(error) {
  const { data, code } = errorDetails(error);
  return data?.code || code || '';
}

/** @param {unknown} error */
function isRefusal(error) {
  return (
    PROVIDER_REFUSALS.includes(failureCode(error)) ||
    REFUSAL_STATUSES.includes(errorDetails(error).status ?? 0)
  );
}

/**
 * @param {Core} cloud
 * @param {StoryOrder} order
 * @returns {Promise<StoryWriter>}
 */
export async function chooseWriter(cloud, order) {
  const { userId } = order.call.sessionIdentity;
  const relay = cloud.ownRelayStore.read(userId);
  if (!relay?.useLocal || !relay.enabled) return gatewayWriter(cloud, order);
  const allowed = await relayAccessCalls(cloud)
    .refreshLocalAiAccess(order.call)
    .catch(() => false);
  if (!allowed) return gatewayWriter(cloud, order);
  const apiKey = await cloud.ownRelayStore.readApiKey(userId);
  return relayWriter(cloud, order, { ...relay, apiKey });
}

/**
 * @param {Core} cloud
 * @param {StoryOrder} order
 * @returns {Promise<StoryWriter>}
 */
async function gatewayWriter(cloud, { words, level, hintsFor, call }) {
  const request = { words, level, meaning_hints: hintsFor(words) };
  const { batch_token, groups, ...plan } = (await cloud.aiGatewayRequest('story-plan', request, call)) ?? {};
  if (!batch_token || !Array.isArray(groups) || groups.length === 0) {
    throw new Error('AI 未返回有效的文章生成计划，请重试');
  }
  plan.usage ??= null;

  /**
   * @param {string} action
   * @param {string[]} targets
   * @param {number} [part_index]
   */
  async function write(action, targets, part_index) {
    const payload = { batch_token, part_index, words: targets, meaning_hints: hintsFor(targets) };
    const answer = await cloud.aiGatewayRequest(action, payload, call);
    plan.usage = answer?.usage ?? plan.usage;
    if (!answer?.article?.content) throw errorWith('AI 没有返回故事正文', { code: NO_CONTENT });
    return { words: targets, ...answer.article };
  }

  return {
    plan: /** @type {StoryWriter['plan']} */ (plan),
    groups,
    writePart: (index) => write('story-part', groups[index], index),
    writeSupplement: (missing) => write('story-supplement', missing),
    isFinal: (error) =>
      isRefusal(error) ||
      GATEWAY_REFUSALS.includes(failureCode(error)) ||
      errorDetails(error).status === PAYMENT_REQUIRED,
  };
}

/**
 * @param {Core} cloud
 * @param {StoryOrder} order
 * @param {import('../calls/relay.js').RelayConfig & { model: string }} relay
 * @returns {StoryWriter}
 */
function relayWriter(cloud, { words, level, hintsFor, call }, relay) {
  const groups = words.length > 0 ? chunks(words, WORDS_PER_RELAY_STORY) : [[]];

  /** @param {string[]} targets */
  async function write(targets) {
    // The right may be withdrawn while a long batch is running.
    if (!(await relayAccessCalls(cloud).refreshLocalAiAccess(call))) throw relayAccessDenied();
    const messages = storyMessages(targets, level, hintsFor(targets));
    const options = { ...RELAY_GENERATION, signal: call.signal };
    const { content } = await relayCalls(cloud).directAiProviderRequest(relay, messages, options);
    if (!englishOfStories(content)) {
      throw errorWith('AI 返回的故事结构不完整，系统将自动重试', {
        code: 'PROVIDER_INVALID_FORMAT',
        status: 502,
      });
    }
    return { content, words: targets };
  }

  return {
    plan: { provider: 'custom', model: relay.model, usage: null },
    groups,
    writePart: (index) => write(groups[index]),
    writeSupplement: write,
    isFinal: isRefusal,
  };
}
