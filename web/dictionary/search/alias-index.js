import { delay } from '../../lib/async.js';
import { searchKey } from './hits.js';

/** @typedef {Map<string, Set<string>>} AliasIndex From everyday Chinese to the `type:target` of what it means. */

const FILE = 'dictionary_search_alias_index.json';
const ENTRIES_PER_TURN = 512;

/**
 * @param {(name: string, init: RequestInit) => Promise<Response>} fetchAsset
 * @returns {Promise<AliasIndex>}
 */
export async function readAliasIndex(fetchAsset) {
  const response = await fetchAsset(FILE, { cache: 'force-cache' });
  if (!response.ok) throw new Error(`本地查词别名读取失败（${response.status}）`);
  const file = await response.json().catch(() => null);
  if (file?.schema_version !== 1 || !Array.isArray(file.entries)) throw new Error('本地查词别名格式错误');

  /** @type {AliasIndex} */
  const index = new Map();
  for (const [position, entry] of file.entries.entries()) {
    if (position > 0 && position % ENTRIES_PER_TURN === 0) await delay(0);
    if (!Array.isArray(entry)) continue;
    const [alias, type] = [searchKey(entry[0]), entry[1]];
    const target = type === 'word' ? searchKey(entry[2]) : String(entry[2] ?? '').trim();
    if (!alias || !target || (type !== 'word' && type !== 'phrase')) continue;
    index.set(alias, (index.get(alias) ?? new Set()).add(`${type}:${target}`));
  }
  return index;
}
