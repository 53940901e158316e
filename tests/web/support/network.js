import { deferred } from '../../../web/lib/async.js';

const lost = () => new TypeError('Failed to fetch');

/**
 * Wraps a `fetch` in a network that a test can break. A pattern is matched against "METHOD /path?query".
 * @param {typeof fetch} realFetch
 */
export function createNetwork(realFetch) {
  const rules = [];

  /** `handle(send, request)` stands in for the next `times` requests that match. */
  function intercept(pattern, handle, times = 1) {
    rules.push({ pattern, handle, times });
  }

  const network = {
    offline: false,
    /** Every request made while online, as `{ line, body }`. */
    requests: [],

    async fetch(url, init = {}) {
      if (network.offline) throw lost();
      const { pathname, search } = new URL(url);
      const line = `${init.method ?? 'GET'} ${pathname}${decodeURIComponent(search)}`;
      const request = { line, body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body };
      network.requests.push(request);

      const send = () => realFetch(url, init);
      const rule = rules.find(({ pattern, times }) => times > 0 && pattern.test(line));
      if (!rule) return send();
      rule.times -= 1;
      return rule.handle(send, request);
    },

    sent: (pattern) => network.requests.filter(({ line }) => pattern.test(line)),

    intercept,

    /** The server never hears of the request. */
    dropRequest(pattern, times) {
      intercept(pattern, () => Promise.reject(lost()), times);
    },

    /** The server does what was asked, but its reply is lost. */
    dropReply(pattern, times) {
      const loseReply = async (send) => {
        await (await send()).arrayBuffer();
        throw lost();
      };
      intercept(pattern, loseReply, times);
    },

    /** Answers in the server's place. `body` may be a function of the request. */
    answer(pattern, body, { times, ...init } = {}) {
      intercept(
        pattern,
        (_, request) => Response.json(typeof body === 'function' ? body(request) : body, init),
        times,
      );
    },

    /** Keeps a reply back until `release()`. `reached` resolves once the server has answered. */
    holdReply(pattern) {
      const [reached, released] = [deferred(), deferred()];
      intercept(pattern, async (send) => {
        const reply = await send();
        reached.resolve();
        await released.promise;
        return reply;
      });
      return { reached: reached.promise, release: released.resolve };
    },
  };
  return network;
}
