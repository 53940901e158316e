import { errorMessage } from '../../lib/errors.js';
import { readRelationsFile } from './relations-file.js';

self.addEventListener('message', async ({ data }) => {
  try {
    self.postMessage({ data: await readRelationsFile(Boolean(data?.force), fetchOwnFile) });
  } catch (error) {
    self.postMessage({ error: errorMessage(error, '词条资料后台读取不可用') });
  }
});

/**
 * The engine's `fetch` cannot read the app's own files, and the shell makes up for that on the page only.
 * @param {string} address
 */
async function fetchOwnFile(address) {
  const request = new XMLHttpRequest();
  request.open('GET', address, false);
  request.send();
  return new Response(request.responseText, { status: request.status || 200 });
}
