import { unique } from '../../lib/values.js';
import { readRelationsFile } from './relations-file.js';

export { DATA_URL, normalizeData } from './relations-file.js';

/**
 * @typedef {Record<string, any> | string | null | undefined} Subject A study item or a word.
 * @typedef {{ id: string, title: string, type?: string, examples?: { from?: string, to?: string }[] }} Lesson
 * @typedef {{ categories?: { id: string, items?: Lesson[] }[] }} Course
 * @typedef {{ categoryId: string, itemId: string, title: string, type?: string }} Topic
 */

const WORKER_URL = '/word-relations-worker.js';
const WORKER_TIMEOUT_MS = 10_000;

/** @type {Promise<WordRelationsData> | null} */
let loading = null;
/** @type {WeakMap<WordRelationsData, Map<string, WordRelationsEntry>>} */
const wordIndexes = new WeakMap();
/** @type {WeakMap<Course, ReturnType<typeof indexLessons>>} */
const lessonIndexes = new WeakMap();

/** Everybody shares one read. A failed one is forgotten, so that the next call tries again. */
export function load(force = false) {
  if (loading && !force) return loading;
  const read = readInWorker(force).catch(() => readRelationsFile(force));
  read.catch(() => loading === read && (loading = null));
  return (loading = read);
}

/**
 * The file is several megabytes of JSON: parsing it on the page would be felt.
 * @param {boolean} force
 * @returns {Promise<WordRelationsData>}
 */
async function readInWorker(force) {
  const worker = new Worker(WORKER_URL);
  let timer;
  try {
    return await new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error('词条资料读取超时')), WORKER_TIMEOUT_MS);
      worker.onmessage = ({ data: answer }) =>
        answer.data ? resolve(answer.data) : reject(new Error(answer.error));
      worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error('词条资料后台读取不可用'));
      };
      worker.postMessage({ force });
    });
  } finally {
    clearTimeout(timer);
    worker.terminate();
  }
}

/**
 * Empty for anything but an official word.
 * @param {Subject} item
 */
export function publicWordKey(item) {
  if (typeof item === 'string') return item.trim().toLowerCase();
  if (!item || item.completeEntry || item.userEntryId || item.userWordbookId) return '';
  if ((item.contentType || item.entityType || 'word') !== 'word') return '';
  return publicWordKey(String(item.normalizedLemma || item.word || item.lemma || ''));
}

/**
 * @param {WordRelationsData | null | undefined} data
 * @param {Subject} item
 */
export function getEntry(data, item) {
  if (!data) return null;
  if (!wordIndexes.has(data))
    wordIndexes.set(data, new Map(data.entries.map((entry) => [entry.word, entry])));
  return wordIndexes.get(data)?.get(publicWordKey(item)) ?? null;
}

/**
 * The word-formation lessons that the entry names, then those that use the word as an example.
 * @param {Course | null | undefined} knowledgeData
 * @param {Subject} item
 * @param {WordRelationsEntry | null} [entry]
 * @returns {Topic[]}
 */
export function topicsFor(knowledgeData, item, entry) {
  if (!knowledgeData) return [];
  const index = lessonIndexes.get(knowledgeData) ?? indexLessons(knowledgeData);
  lessonIndexes.set(knowledgeData, index);
  const named = (entry?.roots?.lessonRefs ?? []).flatMap((ref) => index.byId.get(lessonId(ref)) ?? []);
  return unique([...named, ...(index.byWord.get(publicWordKey(item)) ?? [])]);
}

/** @param {Course} course */
function indexLessons(course) {
  /** @type {Map<string, Topic>} */
  const byId = new Map();
  /** @type {Map<string, Topic[]>} */
  const byWord = new Map();
  for (const category of course.categories ?? []) {
    for (const { id, title, type, examples = [] } of category.items ?? []) {
      const topic = { categoryId: category.id, itemId: id, title, type };
      byId.set(lessonId(topic), topic);
      const words = examples.flatMap(({ from, to }) => [from, to].map(publicWordKey)).filter(Boolean);
      for (const word of words) byWord.set(word, [...(byWord.get(word) ?? []), topic]);
    }
  }
  return { byId, byWord };
}

/** @param {{ categoryId: string, itemId: string }} lesson */
function lessonId({ categoryId, itemId }) {
  return `${categoryId}/${itemId}`;
}
