// One entry of a complete-vocabulary document: reading it, and merging a repeat of it.
import { oneOf, unique } from '../../lib/values.js';
import {
  IDEOGRAPH,
  isEnglishTerm,
  lexicalTypeOf,
  normalizeVocabularyDisplay,
} from '../../lib/vocabulary-text.js';
import { ORIGINS, SOURCE_FIELDS, TEXT_LIMITS } from './document-schema.js';

/** @import { DocumentFields } from './document-fields.js' */
/** @import { CompleteEntry, CompleteExample, CompletePhrase, CompleteSense } from './types.js' */

const ACCENTS = /** @type {const} */ (['ipa_uk', 'ipa_us']);

/**
 * What an entry is studied by: a line for each sense.
 * @param {Pick<CompleteEntry, 'senses'>} entry
 */
export function learningMeaningOf({ senses }) {
  return senses.map((sense) => [sense.part_of_speech, sense.meaning_zh].filter(Boolean).join(' ')).join('\n');
}

/**
 * @param {DocumentFields} fields
 * @returns {CompleteEntry}
 */
export function readEntry(fields) {
  const lemma = normalizeVocabularyDisplay(fields.requiredText('lemma'));
  const display = normalizeVocabularyDisplay(fields.text('display'));
  if (lemma && !isEnglishTerm(lemma)) fields.fail('lemma', '英文词或词组格式不正确');
  if (display && !isEnglishTerm(display.replaceAll(',', ' ')))
    fields.fail('display', '英文词或词组格式不正确');
  const type = oneOf(fields.values.lexical_type || lexicalTypeOf(lemma), ['word', 'phrase'], null);
  if (!type) fields.fail('lexical_type', '词条类型只允许 word 或 phrase');
  if ((fields.values.senses ?? []).length === 0) fields.fail('senses', '至少需要一个义项');

  /** @type {CompleteEntry} */
  const entry = {
    lemma,
    display: display || lemma,
    lexical_type: type ?? 'word',
    ...readPhonetics(fields),
    forms_in_material: readForms(fields),
    senses: mergedSenses(fields.objects('senses').map(readSense)),
    phrases: withoutRepeats(fields.objects('phrases').map(readPhrase)),
    ...readAnnotation(fields),
    annotation_origin: 'ai',
  };
  const hasPhonetic = [entry, ...entry.senses].some(({ ipa_uk, ipa_us }) => ipa_uk || ipa_us);
  if (!hasPhonetic) fields.warn('ipa_uk', '缺少音标，导入后待核验');
  return entry;
}

/** @param {DocumentFields} fields */
function readForms(fields) {
  const forms = fields
    .list('forms_in_material')
    .map((form, index) => fields.checkedText(form, `forms_in_material[${index}]`, TEXT_LIMITS.text, true));
  return unique(forms);
}

/**
 * @param {DocumentFields} fields
 * @returns {CompleteSense}
 */
function readSense(fields) {
  const [part_of_speech, meaning_zh] = [fields.text('part_of_speech'), fields.requiredText('meaning_zh')];
  if (!part_of_speech) fields.warn('part_of_speech', '缺少词性');
  if (meaning_zh && !IDEOGRAPH.test(meaning_zh)) fields.fail('meaning_zh', '需要中文释义');
  return {
    part_of_speech,
    meaning_zh,
    ...readPhonetics(fields),
    examples: fields.objects('examples').map(readExample),
    ...readAnnotation(fields),
    annotation_origin: 'ai',
  };
}

/**
 * @param {DocumentFields} fields
 * @returns {CompleteExample}
 */
function readExample(fields) {
  const [sentence_en, sentence_zh] = [fields.requiredText('sentence_en'), fields.text('sentence_zh')];
  if (!sentence_zh) fields.warn('sentence_zh', '缺少中文翻译');
  return { sentence_en, sentence_zh, ...readAnnotation(fields), translation_origin: 'ai' };
}

/**
 * @param {DocumentFields} fields
 * @returns {CompletePhrase}
 */
function readPhrase(fields) {
  return {
    text: fields.requiredText('text'),
    meaning_zh: fields.requiredText('meaning_zh'),
    sentence_en: fields.text('sentence_en'),
    sentence_zh: fields.text('sentence_zh'),
    ...readAnnotation(fields),
    annotation_origin: 'ai',
    translation_origin: 'ai',
  };
}

/** @param {DocumentFields} fields */
function readPhonetics(fields) {
  return { ipa_uk: fields.text('ipa_uk'), ipa_us: fields.text('ipa_us') };
}

/**
 * Whatever a file says of itself, nobody has checked its content yet.
 * @param {DocumentFields} fields
 */
function readAnnotation(fields) {
  const origin = oneOf(fields.values.origin, ORIGINS, null);
  if (!origin && fields.values.origin != null) fields.fail('origin', '内容类型无效');
  const source = readSource(fields);
  if (source && origin === 'ai') fields.warn('source', 'AI 补充内容的材料出处已移除');
  return {
    review_note: fields.text('review_note'),
    review_status: /** @type {const} */ ('pending'),
    ...(origin && { origin }),
    ...(source && origin !== 'ai' && { source }),
  };
}

/** @param {DocumentFields} fields */
function readSource(fields) {
  const source = fields.values.source != null && fields.child(fields.values.source, 'source');
  if (!source) return null;
  const { page } = source.values;
  if (typeof page === 'number') source.values.page = String(page);
  return Object.fromEntries(SOURCE_FIELDS.map((name) => [name, source.text(name)]));
}

/**
 * Adds a later entry for the same word to the first. True when they disagree on how it is pronounced.
 * @param {CompleteEntry} first
 * @param {CompleteEntry} later
 */
export function mergeEntry(first, later) {
  const disputed = ACCENTS.filter(
    (accent) => first[accent] && later[accent] && first[accent] !== later[accent],
  );
  for (const accent of disputed) {
    for (const entry of [first, later]) entry.senses.forEach((sense) => (sense[accent] ||= entry[accent]));
  }
  for (const accent of ACCENTS) first[accent] ||= later[accent];

  first.senses = mergedSenses([...first.senses, ...later.senses]);
  first.phrases = withoutRepeats([...first.phrases, ...later.phrases]);
  first.forms_in_material = unique([...first.forms_in_material, ...later.forms_in_material]);
  if (!first.review_note.includes(later.review_note)) {
    first.review_note = [first.review_note, later.review_note].filter(Boolean).join('\n');
  }
  return disputed.length > 0;
}

/** @param {CompleteSense[]} senses */
function mergedSenses(senses) {
  /** @type {Map<string, CompleteSense>} */
  const merged = new Map();
  for (const sense of senses) {
    const key = JSON.stringify([
      sense.part_of_speech,
      sense.meaning_zh,
      sense.ipa_uk,
      sense.ipa_us,
      sense.review_note,
    ]);
    const first = merged.get(key);
    if (first) first.examples = withoutRepeats([...first.examples, ...sense.examples]);
    else merged.set(key, sense);
  }
  return [...merged.values()];
}

/**
 * @template T
 * @param {T[]} values
 */
function withoutRepeats(values) {
  return [...new Map(values.map((value) => [JSON.stringify(value), value])).values()];
}
