import { keyOf } from '../../lib/items.js';
import { labelOfPartOfSpeech } from '../../lib/meanings.js';
import { mergeSenses } from './sense-merge.js';

/** @typedef {Record<string, any> | null | undefined} Subject A study item, a row or a dictionary hit. */

const WORD_FIELDS = [
  ...['normalizedLemma', 'normalized_lemma', 'wordKey', 'word_key', 'word', 'lemma'],
  ...['rawWord', 'raw_word', 'displayText', 'display_text'],
];
const LEARNER_FIELDS = [
  ...['userEntryId', 'user_entry_id', 'userWordbookId', 'user_wordbook_id'],
  ...['completeEntry', 'complete_entry', 'userMeaning', 'user_meaning'],
];

/**
 * @param {RareMeaningsData | undefined} dataset
 * @param {LookupSenses} [lookupSenses]
 */
function create(dataset, lookupSenses = globalThis.LumaquillLookupSenses) {
  const records = new Map(Object.entries(dataset?.words ?? {}));
  /** @type {Map<string, string>} */
  const lookupMeanings = new Map();

  /** @param {Subject} item */
  function recordOf(item) {
    if (!item || !isOfficialWord(item) || keepsSourceMeaning(item)) return undefined;
    return records.get(keyOf(item[WORD_FIELDS.find((name) => item[name]) ?? 'word']));
  }

  /** @param {Subject} item */
  const has = (item) => Boolean(recordOf(item)?.rare.length);

  /**
   * @param {Subject} item
   * @param {string | null | undefined | readonly (string | null | undefined)[]} sources
   */
  function merge(item, sources) {
    const texts = [sources].flat().flatMap((source) => (source ? String(source) : []));
    const rare = recordOf(item)?.rare;
    return rare?.length ? mergeSenses(rare, texts) : texts.join('\n');
  }

  /**
   * The whole meaning of a dictionary hit that has rare senses; empty for any other.
   * @param {Subject} result
   */
  function lookupMeaning(result) {
    if (result?.content_type !== 'word' || !isOfficialWord(result)) return '';
    const word = keyOf(result.target_key || result.display_text);
    const [rare, senses] = [records.get(word)?.rare, lookupSenses?.[word]];
    if (!rare?.length || !senses) return '';
    if (!lookupMeanings.has(word)) lookupMeanings.set(word, mergeSenses(rare, senses.map(sourceLine)));
    return lookupMeanings.get(word) ?? '';
  }

  return Object.freeze({
    has,
    merge,
    lookupMeaning,

    /** @type {(item: Subject, raw: string) => string} */
    meaningOf: (item, raw) => (has(item) ? merge(item, raw) : raw),

    /**
     * @template {Record<string, any>} Sense
     * @param {Subject} item
     * @param {readonly Sense[] | null | undefined} senses
     */
    detailSenses(item, senses) {
      const ignored = recordOf(item)?.ignored_sense_keys ?? [];
      return (senses ?? []).filter((sense) => !ignored.includes(sense.sense_key));
    },
  });
}

/** @param {Record<string, any>} item */
function isOfficialWord(item) {
  const type = item.contentType ?? item.content_type ?? item.entityType ?? item.entity_type ?? 'word';
  const learnerMade = LEARNER_FIELDS.some((name) => item[name] || item.local_item?.[name]);
  return type === 'word' && !learnerMade && !item.result_key?.startsWith('user:');
}

/** @param {Record<string, any>} item */
function keepsSourceMeaning(item) {
  return item.sourceMeaningOnly || item.source_meaning_only || item.local_item?.sourceMeaningOnly;
}

/** @param {LookupSenses[string][number]} pair */
function sourceLine([types, meaning]) {
  return `${labelOfPartOfSpeech(types)} ${meaning}`;
}

export default Object.freeze({ ...create(globalThis.LumaquillRareMeaningsData), create });
