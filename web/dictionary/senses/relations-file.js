// Reads and checks the word relations, on the page or in its worker.

export const DATA_URL = 'Lumaquill_word_relations.json';

const SCHEMA_VERSION = '1.0';
const INVALID = '词条资料格式无效';

/**
 * @param {boolean} force
 * @param {(address: string, init: RequestInit) => Promise<Response>} [fetchFile]
 */
export async function readRelationsFile(force, fetchFile = fetch) {
  const address = force ? `/${DATA_URL}?refresh=${Date.now()}` : `/${DATA_URL}`;
  const response = await fetchFile(address, { cache: force ? 'no-store' : 'no-cache' });
  if (!response.ok) throw new Error(`词条资料读取失败（${response.status}）`);
  return normalizeData(await response.json());
}

/**
 * One faulty entry refuses the whole file.
 * @param {Partial<WordRelationsData> | null} raw
 * @returns {WordRelationsData}
 */
export function normalizeData(raw) {
  if (raw?.schemaVersion !== SCHEMA_VERSION || !Array.isArray(raw.entries)) throw new Error(INVALID);
  const seen = new Set();
  const entries = raw.entries.map((entry) => {
    const word = typeof entry?.word === 'string' ? entry.word.trim().toLowerCase() : '';
    if (!word || seen.has(word) || entry.reviewStatus !== 'agent_checked' || !Array.isArray(entry.synonyms)) {
      throw new Error(INVALID);
    }
    seen.add(word);
    return { ...entry, word };
  });
  return { schemaVersion: SCHEMA_VERSION, entries };
}
