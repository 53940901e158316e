// The meanings of the detail page. They are wider than those that questions are made from.
import { isPrivateContent } from '../../lib/items.js';
import {
  entryLine,
  labelOfPartOfSpeech,
  RARE_MARKER,
  senseKey,
  splitLabel,
  splitSenses,
  wordClassesOf,
} from '../../lib/meanings.js';
import { unique } from '../../lib/values.js';

const SENSE_BREAK = /[；;，,、]/;

/**
 * @param {StudyItem} item
 * @param {ItemFacts['detail']} detail
 * @param {Pick<typeof LumaquillRareMeanings, 'has' | 'merge' | 'detailSenses'>} rareMeanings
 * @returns {string}
 */
export function shownMeaning(item, detail, rareMeanings) {
  if (item.completeEntry && item.senses?.length && !item.correctionCount)
    return item.senses.map(senseLine).join('\n');
  if (item.contentType !== 'word' || isPrivateContent(item) || item.sourceMeaningOnly) return item.meaning;

  const senses = rareMeanings.detailSenses(item, detail?.senses ?? []);
  const sources = [item.meaning, ...senses.map(senseLine), item.dictionaryMeaning ?? ''];
  return rareMeanings.has(item) ? rareMeanings.merge(item, sources) : mergeMeanings(sources);
}

/** @param {Record<string, any>} sense */
function senseLine({ part_of_speech, meaning_zh }) {
  return `${labelOfPartOfSpeech(part_of_speech)} ${meaning_zh}`.trim();
}

/** @param {string} text */
function linesOf(text) {
  return text
    .split('\n')
    .map(splitLabel)
    .filter(({ body }) => body);
}

/**
 * Each sense once for each part of speech, in the wording and order of the first source that has it.
 * @param {string[]} sources the book's meaning first
 */
function mergeMeanings(sources) {
  const bookLabels = linesOf(sources[0]).flatMap(({ label }) => label || []);
  const onlyLabel = unique(bookLabels.flatMap(wordClassesOf)).length === 1 ? bookLabels[0] : '';
  const lines = sources.flatMap(linesOf).map(({ label, body }) => ({ label: label || onlyLabel, body }));

  /** @type {Map<string, Set<string>>} The word classes in which each sense has been shown. */
  const shown = new Map();
  /** @type {{ label: string, rare: boolean, senses: string[] }[]} */
  const groups = [];
  // A line without a label adds only what no labelled one has, so it waits for them.
  for (const { label, body } of [
    ...lines.filter((line) => line.label),
    ...lines.filter((line) => !line.label),
  ]) {
    const classes = wordClassesOf(label);
    const senses = splitSenses(body.replace(RARE_MARKER, ''), SENSE_BREAK).filter((sense) => {
      const seenIn = shown.get(senseKey(sense));
      shown.set(senseKey(sense), new Set([...(seenIn ?? []), ...classes]));
      return !seenIn || !classes.every((name) => seenIn.has(name));
    });
    const rare = RARE_MARKER.test(body);
    const group = groups.find((other) => other.label === label && other.rare === rare);
    if (group) group.senses.push(...senses);
    else if (senses.length) groups.push({ label, rare, senses });
  }
  return groups
    .map(({ label, rare, senses: [first, ...rest] }) =>
      entryLine({ label, senses: [rare ? `僻：${first}` : first, ...rest] }),
    )
    .join('\n');
}
