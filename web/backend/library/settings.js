import { failure, invalid, isNetworkFailure } from './failures.js';
import { flushInBackground } from './flush.js';
import { queueWrite } from './plain-writes.js';
import { SETTINGS } from './record-ids.js';

/** @import { Account } from './account.js' */
/** @typedef {{ rich_wordbook_prompt?: string }} LibrarySettings */

const PATH = '/v1/settings';
const LONGEST_PROMPT = 32_000;

/**
 * @param {Account} account
 * @param {{ requireOnline?: boolean, signal?: AbortSignal }} [options] `requireOnline` to prove what the
 *   service holds
 * @returns {Promise<LibrarySettings>}
 */
export async function getSettings(account, { requireOnline, signal } = {}) {
  if (account.pendingOperation(SETTINGS)) {
    if (requireOnline) throw failure('提示词尚未同步到云端', 'SETTINGS_SYNC_PENDING');
    return account.value(SETTINGS);
  }
  const mayReplace = account.beginRead();
  try {
    const { settings } = await account.service.request(PATH, { signal });
    await account.cache([{ id: SETTINGS, data: settings ?? {} }], mayReplace);
  } catch (error) {
    if (requireOnline || !isNetworkFailure(error)) throw error;
  }
  return account.value(SETTINGS) ?? {};
}

/**
 * @param {Account} account
 * @param {{ rich_wordbook_prompt: string }} changes
 */
export async function patchSettings(account, changes) {
  const { rich_wordbook_prompt: prompt, ...others } = changes ?? {};
  if (typeof prompt !== 'string' || prompt.length > LONGEST_PROMPT || Object.keys(others).length) {
    throw invalid('提示词长度无效', 'INVALID_SETTINGS');
  }
  const body = { rich_wordbook_prompt: prompt };
  const settings = { ...account.value(SETTINGS), ...body };
  await queueWrite(account, { method: 'PATCH', path: PATH, body, recordId: SETTINGS }, settings);
  flushInBackground(account);
  return { .../** @type {LibrarySettings} */ (settings), queued: true };
}
