import { randomEventId, sha256Hex } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';
import { checkWordbookRequest } from '../client/calls/wordbooks.js';
import { DOCUMENT_BYTE_LIMIT, assertWithinSize } from './document-cache.js';
import { checkedId, failure, invalid } from './failures.js';
import { flushEntry } from './flush.js';
import { IMPORT_RECEIPT } from './record-ids.js';

/** @import { WordbookRequest } from '../client/calls/wordbooks.js' */
/** @import { Account } from './account.js' */
/** @import { ImportEntry, ImportMethod, Row } from './types.js' */

/** @type {ImportMethod[]} */
const METHODS = [
  'createPersonalWordbook',
  'createTeacherWordbook',
  'publishTeacherWordbookRevision',
  'publishPersonalWordbookRevision',
];
const DOCUMENT_SCHEMA = 'lumaquill.personal-vocabulary.v1';
const MOST_ENTRIES = 1000;

/**
 * Saves a word book together with its complete entries. Repeating a request gives its first result.
 * @param {Account} account
 * @param {ImportMethod} method of the backend client
 * @param {WordbookRequest} request
 * @param {Row} document
 * @returns {Promise<Row>}
 */
export async function saveRichWordbook(account, method, request, document) {
  account.service.assertConfigured();
  const entry = await importEntry(account, method, request, document);
  const receiptId = IMPORT_RECEIPT + entry.id;

  await account.inTurn(async () => {
    const earlier = account.value(receiptId) ?? (await account.storedEntry(entry));
    if (!earlier) await account.commit({ entries: [entry] });
    else if (earlier.fingerprint !== entry.fingerprint)
      throw failure('请求标识已用于不同词书', 'OPERATION_CONFLICT', 409);
  });
  if (!account.value(receiptId)) await flushEntry(account, entry);

  const receipt = account.value(receiptId);
  if (!receipt) throw failure('完整词书仍在等待同步', 'IMPORT_PENDING');
  return receipt.result;
}

/**
 * Everything is checked before it is queued: a request that can never be sent would hold up the outbox.
 * @param {Account} account
 * @param {ImportMethod} method
 * @param {WordbookRequest} request
 * @param {Row} document
 * @returns {Promise<ImportEntry>}
 */
async function importEntry(account, method, request, document) {
  if (!METHODS.includes(method)) throw invalid('词书保存方法无效', 'IMPORT_METHOD_UNAVAILABLE');
  const count = Array.isArray(document?.entries) ? document.entries.length : 0;
  if (document?.schema !== DOCUMENT_SCHEMA || !count || count > MOST_ENTRIES) {
    throw invalid('完整词汇文件格式无效', 'INVALID_DOCUMENT');
  }
  const requestId = checkedId(request.requestId || randomEventId(), '导入请求标识无效');
  assertWithinSize({ document, operation_id: requestId }, DOCUMENT_BYTE_LIMIT);
  checkWordbookRequest(method, request);

  const content = deepClone({ method, request: { ...request, requestId }, document });
  const fingerprint = await sha256Hex(JSON.stringify(content));
  return { ...account.placeFor(requestId, 'rich-import:'), kind: 'rich_import', ...content, fingerprint };
}
