// A record of a word as the learner saw it, so that a report still makes sense after the word is corrected.
import { isUuid } from '../lib/ids.js';
import { contentTypeOf, displayIpa, wordIdOf } from '../lib/items.js';
import { shownMeaningLines, splitLabel } from '../lib/meanings.js';
import { unique } from '../lib/values.js';

/** @typedef {Record<string, any>} Row */

/**
 * @typedef {object} WordContext
 * @property {Partial<Record<'phrases' | 'inflections' | 'derivations' | 'families' | 'examples', Row[]>> | null} [detail]
 * @property {Row[]} [pronunciations]
 * @property {{ english: string, chinese: string }} [bookExample]
 * @property {StudyQuestion | null} [question]
 * @property {{ id: string | null, code: string, name: string, content_version: string | null }} [source]
 */

/** @type {(rows: Row[] | undefined, ...names: string[]) => Row[]} */
const pick = (rows, ...names) =>
  (rows ?? []).map((row) => Object.fromEntries(names.map((name) => [name, row[name] ?? null])));

/**
 * @param {StudyItem & { partOfSpeech?: string }} item
 * @param {WordContext} context
 */
export function wordSnapshot(item, { detail, pronunciations, bookExample, question, source }) {
  const meanings = shownMeaningLines(item);
  const labels = unique(meanings.map((line) => splitLabel(line).label).filter(Boolean));
  const variants = pick(pronunciations, 'accent', 'ipa', 'part_of_speech');
  // A phrase is listed once for each book that has it.
  const phrases = [...new Map(detail?.phrases?.map((row) => [row.display, row])).values()];
  const id = wordIdOf(item);
  return {
    captured_at: new Date().toISOString(),
    word_id: contentTypeOf(item) === 'word' && isUuid(id) ? id : null,
    word: item.word,
    raw_word: item.rawWord || item.word,
    meanings,
    part_of_speech: item.partOfSpeech || labels.join('; '),
    pronunciation: {
      ipa_us: displayIpa(item.ipaUs),
      ipa_uk: displayIpa(item.ipaUk),
      variants: variants.map((variant) => ({ ...variant, ipa: displayIpa(variant.ipa) })),
    },
    example: exampleOf(item, bookExample, detail?.examples?.[0]?.sentence),
    collocations: [...(item.collocations ?? []), ...pick(phrases, 'display', 'meaning_zh', 'role')],
    inflections: pick(detail?.inflections, 'pos', 'form_type', 'form_text', 'is_irregular'),
    derivations: pick(detail?.derivations, 'target_word', 'target_pos', 'meaning_zh', 'relation_type'),
    families: pick(detail?.families, 'related_word', 'relation_type', 'meaning_zh'),
    learning_options: question?.targetWordId === id ? optionsOf(question) : null,
    source: source ?? null,
  };
}

/**
 * @param {StudyItem} item
 * @param {WordContext['bookExample']} bookExample
 * @param {Row} [sentence] the word's first in the lexicon
 */
function exampleOf(item, bookExample, sentence) {
  const candidates = [
    [bookExample?.english, bookExample?.chinese],
    [sentence?.sentence_en, sentence?.sentence_zh],
    [item.exampleEn || item.example, item.exampleZh],
  ];
  const [english, chinese] = candidates.find(([text]) => text) ?? [];
  return [english, chinese].filter(Boolean).join('\n');
}

/** @param {StudyQuestion} question */
function optionsOf({ direction, prompt, optionGeneratorVersion, options, correctOptionWordId }) {
  return {
    direction,
    prompt,
    option_generator_version: optionGeneratorVersion,
    options: options.map((option, index) => ({
      order: index + 1,
      word_id: option.wordId,
      display_text: option.word,
      displayed_label: option.label,
      meaning_zh: option.meaningLabel,
      correct: option.wordId === correctOptionWordId,
    })),
  };
}
