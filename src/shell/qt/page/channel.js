// The page's end of page_channel.hpp. The host joins this folder's files, in the order of their names, into
// one function, so what a file declares at its top level is seen by the others and never by the page.

/* exported channel */
const channel = (() => {
  // An answer meant for the document before a reload must not settle a call of this one.
  const documentId = crypto.randomUUID();
  let callCount = 0;
  /** @type {Map<string, { resolve: (value: any) => void, reject: (message: string) => void }>} */
  const waiting = new Map();
  const events = new EventTarget();

  /** @type {Promise<HostObject>} */
  const connected = new Promise((resolve) => {
    const webChannel = new QWebChannel(qt.webChannelTransport, ({ objects: { host } }) => {
      host.answered.connect(settle);
      host.eventSent.connect((name, payloadJson) => {
        events.dispatchEvent(new CustomEvent(name, { detail: JSON.parse(payloadJson) }));
      });
      host.attach();
      resolve(host);
    });
    // The transport outlives a reload, so the answer to a message of the document before it can arrive here.
    // The web channel's numbers start again in every document: such an answer has no callback of ours, and
    // calling it would throw.
    const handleResponse = webChannel.handleResponse;
    webChannel.handleResponse = (message) => {
      if (typeof webChannel.execCallbacks[message.id] === 'function') handleResponse(message);
    };
  });

  /**
   * @param {string} callId
   * @param {boolean} ok
   * @param {string} valueJson
   */
  function settle(callId, ok, valueJson) {
    const call = waiting.get(callId);
    waiting.delete(callId);
    call?.[ok ? 'resolve' : 'reject'](JSON.parse(valueJson));
  }

  /**
   * @param {(host: HostObject, callId: string) => void} send
   * @returns {Promise<any>} rejected with the host's message
   */
  async function call(send) {
    const host = await connected;
    const callId = `${documentId}:${++callCount}`;
    return new Promise((resolve, reject) => {
      waiting.set(callId, { resolve, reject });
      send(host, callId);
    });
  }

  return { call, events };
})();
