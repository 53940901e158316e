import { errorMessage } from '../../lib/errors.js';
import { readRelationsFile } from './relations-file.js';

self.addEventListener('message', async ({ data }) => {
  try {
    self.postMessage({ data: await readRelationsFile(Boolean(data?.force)) });
  } catch (error) {
    self.postMessage({ error: errorMessage(error, '词条资料后台读取不可用') });
  }
});
