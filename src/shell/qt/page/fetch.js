// Before Qt 6.6 `fetch` cannot reach a custom scheme, but XMLHttpRequest can.
{
  const nativeFetch = globalThis.fetch;

  /** @param {RequestInfo | URL} input */
  const isOwnAsset = (input) => {
    const address = new URL(input instanceof Request ? input.url : input, document.baseURI);
    return address.protocol === location.protocol;
  };

  /**
   * @param {Request} request
   * @returns {Promise<Response>}
   */
  const fetchOwnAsset = ({ url, signal }) =>
    new Promise((resolve, reject) => {
      if (signal.aborted) return reject(signal.reason);
      const transfer = new XMLHttpRequest();
      transfer.open('GET', url);
      transfer.responseType = 'arraybuffer';
      transfer.onload = () => {
        const headers = { 'Content-Type': transfer.getResponseHeader('Content-Type') ?? '' };
        resolve(Object.defineProperty(new Response(transfer.response, { headers }), 'url', { value: url }));
      };
      transfer.onerror = () => reject(new TypeError('Failed to fetch'));
      transfer.onabort = () => reject(signal.reason);
      signal.addEventListener('abort', () => transfer.abort());
      transfer.send();
    });

  globalThis.fetch = async (input, init) =>
    isOwnAsset(input) ? fetchOwnAsset(new Request(input, init)) : nativeFetch(input, init);
}
