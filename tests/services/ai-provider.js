// A scripted AI provider: an HTTPS server that speaks both formats and answers what the test tells it to.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { appendFile, readFile } from 'node:fs/promises';
import https from 'node:https';
import { json } from 'node:stream/consumers';

import { onCleanup } from '../e2e/support/cleanup.js';
import { newIdentity } from '../e2e/support/https-server.js';
import { CHAT_COMPLETIONS, formatOfPath } from './ai-provider-formats.js';

export { CHAT_COMPLETIONS, MESSAGES } from './ai-provider-formats.js';

const MICROS_PER_YUAN = 1_000_000;

/**
 * @typedef {object} Reply
 * @property {string} [text]
 * @property {unknown} [json] sent as the text
 * @property {{ name: string, arguments?: object | string }[]} [calls] a string is sent as it is
 * @property {(string | Promise<unknown>)[]} [stream] the text in pieces; a promise holds the rest back
 * @property {boolean} [breaksOff] drops the connection after the pieces
 * @property {'length' | 'filter'} [end]
 * @property {{ input?: number, cached?: number, output?: number } | null} [usage]
 * @property {number} [status] answers with this, `headers` and `body` instead
 * @property {Record<string, string>} [headers]
 * @property {unknown} [body]
 *
 * @typedef {object} ProviderRequest
 * @property {string} path
 * @property {import('node:http').IncomingHttpHeaders} headers
 * @property {any} body
 * @property {string} system
 * @property {string} text of the last message
 * @property {any} question that text as JSON, when it is JSON
 * @property {string[]} tools the names on offer
 *
 * @typedef {string | Reply | ((request: ProviderRequest) => string | Reply | Promise<string | Reply>)} Script
 */

/**
 * Runs until the test ends, and fails the test if it is asked something that was not scripted.
 *
 *     const provider = await startAiProvider(t);
 *     await provider.configure(services);
 *     provider.reply(planStep({ toolCalls: [{ name: 'list_notes' }] }), planStep({ message: '有 3 条笔记' }));
 *
 * @param {import('../e2e/support/cleanup.js').Scope} t
 */
export async function startAiProvider(t) {
  const provider = new AiProvider();
  await provider.listen(newIdentity(t));
  onCleanup(t, () => provider.stop());
  return provider;
}

class AiProvider {
  key = 'scripted-provider-key-7391';
  model = 'scripted-model';
  baseUrl = '';
  /** For `launchApp`, so that the host's relay trusts this server. */
  hostEnv = { SSL_CERT_FILE: '' };
  /** @type {ProviderRequest[]} */
  requests = [];

  /** @type {Script[]} */
  #queue = [];
  /** @type {Script | undefined} */
  #standing;
  #faults = [];
  #server;

  /** @param {...Script} replies for the next requests, one each */
  reply(...replies) {
    this.#queue.push(...replies);
  }

  /** @param {Script} reply for every request that has none queued */
  always(reply) {
    this.#standing = reply;
  }

  /**
   * Makes the services trust this server, which is all it takes before an administrator enters it by hand.
   * @param {{ trustedCertificates: string }} services
   */
  async trustIn(services) {
    await appendFile(services.trustedCertificates, await readFile(this.hostEnv.SSL_CERT_FILE));
  }

  /**
   * Saves this server in a slot of the gateway, as an administrator would. Amounts are in yuan.
   * @returns {Promise<object>} the administrator
   */
  async configure(services, options = {}) {
    const { slot = 'custom', format = CHAT_COMPLETIONS, dailyLimit = 200, enabled = true } = options;
    const { monthlyLimit = 0, inputPrice = 0, cachedInputPrice = inputPrice, outputPrice = 0 } = options;
    const admin = options.admin ?? (await services.createUser({ role: 'admin' }));
    const rpc = (name, body) => services.call(`/rest/v1/rpc/${name}`, { user: admin, body });
    const micros = (yuan) => Math.round(yuan * MICROS_PER_YUAN);
    const endpoint = { p_api_format: format, p_base_url: this.baseUrl, p_model: this.model };
    await this.trustIn(services);
    await rpc('admin_save_ai_provider_config', {
      ...endpoint,
      p_provider: slot,
      p_enabled: enabled,
      p_daily_user_limit: dailyLimit,
      p_api_key: this.key,
    });
    await rpc('admin_save_ai_money_budget', {
      ...endpoint,
      p_scope: slot,
      p_monthly_limit: micros(monthlyLimit),
      p_input_price: micros(inputPrice),
      p_cached_input_price: micros(cachedInputPrice),
      p_output_price: micros(outputPrice),
    });
    return admin;
  }

  async listen({ identity, env }) {
    this.#server = https.createServer(identity, (incoming, response) =>
      this.#answer(incoming, response).catch((error) => {
        this.#faults.push(error.message);
        response.destroy();
      }),
    );
    await once(this.#server.listen(0, '127.0.0.1'), 'listening');
    this.baseUrl = `https://127.0.0.1:${this.#server.address().port}/v1`;
    this.hostEnv = env;
  }

  stop() {
    this.#server.close();
    this.#server.closeAllConnections();
    assert.deepEqual(this.#faults, []);
  }

  async #answer(incoming, response) {
    const format = formatOfPath(incoming.url);
    const body = await json(incoming);
    const request = { path: incoming.url, headers: incoming.headers, body, ...format.read(body) };
    this.requests.push(request);
    if (format.keyOf(incoming.headers) !== this.key) return sendJson(response, { status: 401 });

    const script = this.#queue.shift() ?? this.#standing;
    assert.ok(script !== undefined, `No reply is scripted for: ${request.text.slice(0, 200)}`);
    const scripted = await (typeof script === 'function' ? script(request) : script);
    const reply = typeof scripted === 'string' ? { text: scripted } : scripted;
    if (reply.status) return sendJson(response, reply);

    const pieces = reply.stream ?? [reply.text ?? JSON.stringify(reply.json) ?? ''];
    if (body.stream) return sendStream(response, format, reply, pieces);
    const text = pieces.filter((piece) => typeof piece === 'string').join('');
    sendJson(response, { status: 200, body: format.answer({ ...reply, text }) });
  }
}

function sendJson(response, { status, headers, body = { error: { message: 'refused' } } }) {
  response.writeHead(status, { 'content-type': 'application/json', ...headers });
  response.end(typeof body === 'string' ? body : JSON.stringify(body));
}

async function sendStream(response, format, reply, pieces) {
  const send = (event) =>
    new Promise((resolve) => response.write(`data: ${JSON.stringify(event)}\n\n`, resolve));
  response.writeHead(200, { 'content-type': 'text/event-stream' });
  await send(format.openingEvent(reply));
  for (const piece of pieces) await (typeof piece === 'string' ? send(format.textEvent(piece)) : piece);
  if (reply.breaksOff) return void response.destroy();
  for (const event of format.closingEvents(reply)) await send(event);
  response.end();
}

/**
 * What a model answers so that the gateway gives the assistant this proposal. Without calls it is done.
 * @returns {Reply}
 */
export function planStep({ message = '', toolCalls = [], completeAfterTools, ...rest }) {
  const { done = true, requiresAction = false, completionEvidence = [] } = rest;
  const calls = toolCalls.map((call) => ({ ...call, arguments: { ...call.arguments, completeAfterTools } }));
  const evidence = completionEvidence.map((receipt) => receipt.operationId);
  const response = { name: 'respond', arguments: { message, done, requiresAction, evidence } };
  return calls.length && !requiresAction ? { text: message, calls } : { calls: [...calls, response] };
}

/** The chat reply by which a model passes a request on to the assistant's tools. */
export const HAND_OVER = '[[USE_APP]]';

/**
 * Answers an article translation, sentence by sentence.
 * @param {(sentence: string, target: 'zh' | 'en') => string} [translate]
 * @returns {Script}
 */
export function translating(translate = (text, target) => (target === 'zh' ? `译：${text}` : 'Translated.')) {
  return ({ question: { sentences, target } }) => ({
    json: Object.fromEntries(sentences.map(({ id, text }) => [id, translate(text, target)])),
  });
}

/** A well-formed story that uses these words. */
export function storyOf(words, title = 'A Small Journey') {
  const sections = [
    `# ${title}`,
    `## English Story\nMia wrote down ${words.join(', ')}.`,
    '## 中文译文\n米娅记下了这些词。',
    `## 目标词义\n${words.map((word) => `- ${word}：释义`).join('\n')}`,
  ];
  return sections.join('\n\n');
}
