// How many entries the offline dictionary has, from the installed pack or else from the published manifest.

import { shared } from '../../lib/async.js';
import { MINUTE_MS } from '../../lib/dates.js';
import { errorMessage } from '../../lib/errors.js';

/** @typedef {Record<string, any>} Description A manifest, or the host's status of the installed pack. */

const LARGEST_MANIFEST_BYTES = 65_536;
const SCHEMA_VERSION = 2;
/** "LQS2" */
const APPLICATION_ID = 1_280_398_130;
const SEMANTICS =
  '搜索包词条总数，包含补充检索词条；不同于官方词书去重词数或英文索引词形数。未提供单词/词组拆分时不得推算。';

/** @type {(...values: any[]) => number | null} */
const firstCount = (...values) => values.find((value) => Number.isSafeInteger(value) && value >= 0) ?? null;

/** @param {Description} pack */
export function countsOf({ counts, ...pack }) {
  const words = firstCount(counts?.words, counts?.word, pack.word_count);
  const phrases = firstCount(counts?.phrases, counts?.phrase, pack.phrase_count);
  const splitAvailable = words !== null && phrases !== null;
  const sum = (words ?? 0) + (phrases ?? 0);
  const totalEntries = firstCount(counts?.targets, pack.entry_count, pack.entryCount, splitAvailable && sum);
  if (totalEntries !== null && sum > totalEntries)
    return { totalEntries, words: null, phrases: null, splitAvailable: false };
  return { totalEntries, words, phrases, splitAvailable };
}

/**
 * @param {object} options
 * @param {() => { metadata(): Promise<Description>, manifestUrl(): string }} options.getSearchPack
 * @param {typeof globalThis.fetch} options.fetch
 * @param {() => number} options.now
 */
export function createSearchStatistics({ getSearchPack, fetch, now }) {
  /** @type {Map<string, ReturnType<typeof readManifest>>} */
  const reading = new Map();
  /** @type {Awaited<ReturnType<typeof readManifest>> | undefined} */
  let latest;

  /** @param {string} sourceUrl */
  async function readManifest(sourceUrl) {
    const response = await fetch(sourceUrl, { cache: 'no-store', credentials: 'omit' });
    if (!response.ok) throw new Error(`搜索包清单读取失败（${response.status}）`);
    const manifest = JSON.parse(await boundedText(response));
    if (!isVerifiable(manifest)) throw new Error('搜索包清单缺少可验证的词条统计');
    return {
      contentVersion: manifest.content_version,
      ...countsOf(manifest),
      source: 'published-manifest',
      sourceUrl,
      readAt: new Date(now()).toISOString(),
      databaseSha256: manifest.database_sha256 ?? null,
      verification: 'manifest-metadata',
      databaseVerified: false,
    };
  }

  async function readPublished() {
    const url = getSearchPack().manifestUrl();
    if (latest?.sourceUrl === url && now() - Date.parse(latest.readAt) < MINUTE_MS) return latest;
    return (latest = await shared(reading, url, () => readManifest(url)));
  }

  /** @param {{ signal?: AbortSignal }} [options] */
  return async function getSearchLibraryStats({ signal } = {}) {
    assertWanted(signal);
    const [status, manifest] = await Promise.allSettled([getSearchPack().metadata(), readPublished()]);
    assertWanted(signal);
    return {
      ...statistics(
        status.status === 'fulfilled' ? status.value : null,
        manifest.status === 'fulfilled' ? manifest.value : null,
      ),
      ...(manifest.status === 'rejected' && {
        publishedError: errorMessage(manifest.reason, '清单暂不可用'),
      }),
    };
  };
}

/**
 * @param {Description | null} status
 * @param {Description | null} published
 */
function statistics(status, published) {
  const installedMatchesPublished =
    Boolean(status?.installed && published) &&
    status?.contentVersion === published?.contentVersion &&
    (!status?.databaseSha256 || status.databaseSha256 === published?.databaseSha256);
  const installed = status && describeInstalled(status, installedMatchesPublished ? published : null);
  const isCounted = installed?.installed && installed.totalEntries !== null;
  const counted = isCounted ? installed : published;
  return {
    feature: 'global-dictionary-search',
    aliases: ['下滑查词', '全局查词', '单词搜索包'],
    available: counted !== null,
    countScope: (isCounted && 'installed') || (published ? 'published' : 'unknown'),
    ...countsIn(counted ?? countsOf({})),
    contentVersion: counted?.contentVersion ?? null,
    source: counted?.source ?? null,
    verified: counted !== null,
    installed,
    published,
    installedMatchesPublished,
    semantics: SEMANTICS,
  };
}

/**
 * @param {Description} status
 * @param {Description | null} sameRelease the published pack, when it is the installed one
 */
function describeInstalled(status, sameRelease) {
  const counts = countsOf(status);
  const borrowed = counts.totalEntries === null &&
    sameRelease && { ...countsIn(sameRelease), source: 'matching-published-manifest' };
  return {
    installed: Boolean(status.installed),
    contentVersion: status.contentVersion ?? null,
    ...counts,
    source: 'native-status',
    verification: 'native-status',
    // The host installs no pack whose digest it has not checked.
    databaseVerified: Boolean(status.installed),
    ...borrowed,
  };
}

/** @param {Description} counted */
function countsIn({ totalEntries, words, phrases, splitAvailable }) {
  return { totalEntries, words, phrases, splitAvailable };
}

/** @param {Description | null} manifest */
function isVerifiable(manifest) {
  return (
    manifest?.schema_version === SCHEMA_VERSION &&
    manifest.application_id === APPLICATION_ID &&
    typeof manifest.content_version === 'string' &&
    manifest.content_version.trim() !== '' &&
    countsOf(manifest).totalEntries !== null
  );
}

/** @param {Response} response */
async function boundedText({ headers, body }) {
  const reader = body?.getReader();
  const declared = Number(headers.get('content-length'));
  const pieces = [];
  for (let size = 0; reader;) {
    if (Math.max(declared, size) > LARGEST_MANIFEST_BYTES) {
      await reader.cancel();
      throw new Error('搜索包清单过大');
    }
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    size += value.length;
  }
  return new Blob(pieces).text();
}

/** @param {AbortSignal} [signal] */
function assertWanted(signal) {
  if (signal?.aborted) throw new DOMException('任务已停止', 'AbortError');
}
