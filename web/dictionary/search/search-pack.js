// The offline dictionary, which the host keeps. Its failures arrive as the host's message text.
import { invoke } from '../../lib/host.js';

/** @typedef {{ installed: boolean, contentVersion: string | null, storage: string, bytes: number }} SearchPackStatus */

const DEFAULT_LIMIT = 24;
const DEFAULT_PREFIX = '/storage/v1/object/public/app-releases/search-packs/v2';

/** @type {typeof invoke} */
async function ask(command, args) {
  if (!globalThis.__LUMAQUILL_SHELL__?.invoke) throw new Error('本机搜索桥不可用');
  return invoke(command, args);
}

export function manifestUrl() {
  try {
    const { searchPackUrl, url } = LUMAQUILL_SUPABASE;
    const base = new URL(`${(searchPackUrl || url + DEFAULT_PREFIX).replace(/\/+$/, '')}/`);
    const isPlain = !(base.username || base.password || base.search || base.hash);
    if (base.protocol === 'https:' && isPlain) return new URL('latest.json', base).href;
  } catch {
    // An address that cannot be read is no better than none.
  }
  throw new Error('搜索包地址未配置');
}

/** @returns {Promise<SearchPackStatus>} */
export function status() {
  return ask('search_pack_status');
}

export async function metadata() {
  return { ...(await status()), metadataOnly: false };
}

/** The host decides whether anything needs downloading. */
export async function install() {
  return ask('install_search_pack', { manifestUrl: manifestUrl() });
}

/**
 * @param {string | null | undefined} query
 * @returns {Promise<SearchHit[]>} empty while no pack is installed
 */
export function search(query, limit = DEFAULT_LIMIT) {
  return ask('search_local_pack', { query: String(query ?? ''), limit: Number(limit) || DEFAULT_LIMIT });
}
