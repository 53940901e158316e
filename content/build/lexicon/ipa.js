// Three notations become the one that learners' dictionaries use.

/** @typedef {{ sound: string, isVowel: boolean, stress: string }} Phoneme `stress` is its mark, or empty */

const IPA_PATTERN = /^[ˈˌːabdefɡhijklmnoprstuvwxzæðŋɑɒɔəɜɪʃʊʌʒθ ]+$/;
const VOWEL_PATTERN = /[aeiouæɑɒɔəɜɪʊʌ]/;
const SYLLABLE_PATTERN = new RegExp(`${VOWEL_PATTERN.source}+`, 'g');

/** The consonant groups that can open a syllable; its stress mark stands before them. */
const ONSETS = new Set(
  `pl pr pj bl br bj tr tw tj dr dw dj kl kr kw kj ɡl ɡr ɡw ɡj fl fr fj vj θr θw θj ʃr hj mj nj
   sp st sk sm sn sl sw sf spl spr spj str stj skr skw skj`.split(/\s+/),
);

/** @type {Record<string, string>} */
// prettier-ignore
const ARPABET = {
  AA: 'ɑː', AE: 'æ', AH: 'ʌ', AH0: 'ə', AO: 'ɔː', AW: 'aʊ', AY: 'aɪ', EH: 'e', ER: 'ɜː', ER0: 'ə', EY: 'eɪ',
  IH: 'ɪ', IY: 'iː', IY0: 'i', OW: 'oʊ', OY: 'ɔɪ', UH: 'ʊ', UW: 'uː', UW0: 'u',
  CH: 'tʃ', DH: 'ð', G: 'ɡ', HH: 'h', JH: 'dʒ', NG: 'ŋ', SH: 'ʃ', TH: 'θ', Y: 'j', ZH: 'ʒ',
};
/** A secondary stress on a short first syllable that leads straight to the main one. */
const LIGHT_FIRST_SYLLABLE = /^ˌ(?=[^aeiouæɑɒɔəɜɪʊʌˈ]*[ɪeæʌʊ][^aeiouæɑɒɔəɜɪʊʌːˈ]*ˈ)/;

/** @type {Record<string, string>} */
const ARPABET_STRESS = { 1: 'ˈ', 2: 'ˌ' };

/** @type {[RegExp, string][]} */
const SOURCE_CHARACTERS = [
  [/[әɚ]/g, 'ə'],
  [/\\+|ɝ/g, 'ɜ'],
  [/[єεɛ]/g, 'e'],
  [/[g^]/g, 'ɡ'],
  [/:/g, 'ː'],
  [/['ˊ]/g, 'ˈ'],
  [/[.,]/g, 'ˌ'],
  [/\((?:r|ː)\)|[()-]/g, ''],
];

/** The older notation marks vowel length only, where today's also marks quality. @type {[RegExp, string][]} */
const OLD_VOWELS = [
  [/əː/g, 'ɜː'],
  [/[ɒɔ]i/g, 'ɔɪ'],
  [/ɒː/g, 'ɔː'],
  [/ɔ(?![ːɪ])/g, 'ɒ'],
  [/ou/g, 'əʊ'],
  [/hw/g, 'w'],
  [/ɑ(?=[iu](?!ː))/g, 'a'],
  [/aː/g, 'ɑː'],
  [/i(?!ː)/g, 'ɪ'],
  [/u(?!ː)/g, 'ʊ'],
  [/(?<![aeɔ])ɪ(?=$| )/g, 'i'],
];

/**
 * Some of the source's entries lost the u of "ou", "au" and "ju" to a j ("'mәjtәbaik", "pә'tikjjlәli"). No English
 * syllable has a j after ə or a, after another j, or between two consonants, so those are all the lost u.
 */
const LOST_U = /(?<=[əa]|j)j|(?<=[bdfɡhklmnprstvwzðŋʃʒθ])j(?=[bdfɡhklmnprstvwzðŋʃʒθˈˌ]|$)/g;

/** @type {[RegExp, string][]} */
const SYNTHESISER_SOUNDS = [
  [/ɹ/g, 'r'],
  [/ɛ/g, 'e'],
  [/ɐ/g, 'ə'],
  [/ᵻ/g, 'ɪ'],
  [/ɚ/g, 'ər'],
  [/[ɾʔ]/g, 't'],
  [/n̩/g, 'ən'],
  [/ɬ/g, 'l'],
  [/o(?!ʊ)ː?/g, 'ɔː'],
  [/^iə/g, 'ɪə'],
  [/ʲ|\u0303/g, ''],
];

/**
 * The American voice writes the vowels of "nurse" and "thought" as the British do, where the American dictionary
 * colours the first with r and lengthens the second. @type {[RegExp, string][]}
 */
const AMERICAN_SYNTHESISER_SOUNDS = [
  [/^ɜː$/, 'ɜːr'],
  [/^ɔ$/, 'ɔː'],
];

/**
 * @param {string} text
 * @param {[RegExp, string][]} rules
 */
function rewrite(text, rules) {
  return rules.reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text);
}

/** @param {string} text */
export function isIpa(text) {
  return IPA_PATTERN.test(text) && VOWEL_PATTERN.test(text);
}

/**
 * @param {Phoneme[]} phonemes
 * @param {number} vowel
 */
function syllableStart(phonemes, vowel) {
  let start = vowel;
  while (start > 0 && !phonemes[start - 1].isVowel) start--;
  if (start === 0) return 0;
  for (; start < vowel - 1; start++) {
    const cluster = phonemes.slice(start, vowel).map((phoneme) => phoneme.sound);
    if (ONSETS.has(cluster.join(''))) return start;
  }
  return phonemes[start].sound === 'ŋ' ? vowel : start;
}

/**
 * Moves each stress mark from its vowel to the start of the syllable. A word of one syllable gets none, and
 * secondary stress is shown only ahead of the main one.
 * @param {Phoneme[]} phonemes
 */
function spell(phonemes) {
  const sounds = phonemes.map((phoneme) => phoneme.sound);
  if (phonemes.filter((phoneme) => phoneme.isVowel).length < 2) return sounds.join('');
  const main = phonemes.map((phoneme) => phoneme.stress).lastIndexOf('ˈ');
  phonemes.forEach((phoneme, at) => {
    if (!phoneme.stress || (main >= 0 && at > main)) return;
    const start = syllableStart(phonemes, at);
    sounds[start] = (at === main ? 'ˈ' : 'ˌ') + sounds[start];
  });
  return sounds.join('');
}

/** @param {string} arpabet for example "AH0 B AE1 N D AH0 N" */
export function ipaFromArpabet(arpabet) {
  const symbols = arpabet.split('#')[0].trim().split(' ');
  const phonemes = symbols.flatMap((symbol) => {
    const name = symbol.replace(/\d/, '');
    const sound = ARPABET[symbol] ?? ARPABET[name] ?? name.toLowerCase();
    const phoneme = { sound, isVowel: name !== symbol, stress: ARPABET_STRESS[symbol.slice(-1)] ?? '' };
    return name === 'ER' ? [phoneme, { sound: 'r', isVowel: false, stress: '' }] : [phoneme];
  });
  // The dictionary stresses a short first syllable before the main one lightly ("ignore", "enlighten"); a
  // learner's dictionary does not mark that.
  return spell(phonemes)
    .replace(/r(ˈ|ˌ)?r/g, '$1r')
    .replace(LIGHT_FIRST_SYLLABLE, '');
}

/**
 * @param {string} output the synthesiser's, with `_` between the phonemes of a word
 * @param {'UK' | 'US'} accent of the voice that wrote it
 */
export function ipaFromSynthesiser(output, accent) {
  const rules =
    accent === 'US' ? [...SYNTHESISER_SOUNDS, ...AMERICAN_SYNTHESISER_SOUNDS] : SYNTHESISER_SOUNDS;
  const words = output.trim().split(/\s+/);
  const spelt = words.map((word) => {
    const phonemes = word
      .split('_')
      .filter(Boolean)
      .map((symbol) => {
        const sound = rewrite(symbol.replace(/[ˈˌ]/, ''), rules);
        return { sound, isVowel: VOWEL_PATTERN.test(sound), stress: symbol.match(/[ˈˌ]/)?.[0] ?? '' };
      });
    return spell(phonemes).replace(/(?<![aeɔ])ɪ$/, 'i');
  });
  return spelt.join(' ').replace(/r(ˈ|ˌ)?r/g, '$1r');
}

/**
 * @param {string} phonetic the source's, which may list several variants
 * @returns {string} the British one; empty when the source's is missing or garbled
 */
export function ipaFromSource(phonetic) {
  const variants = phonetic
    .split(/[.,]\s+|\s*;\s*|,(?=')|,(?=\S*-$)|,(?=-)/)
    .filter((text) => !/^-|-$/.test(text));
  const british = variants.find((variant) => variant.includes('ɑ:')) ?? variants[0] ?? '';
  const written = rewrite(british.trim(), SOURCE_CHARACTERS);
  const isModern = /[ɪʊ]/.test(written);
  const repaired = written.replace(LOST_U, isModern ? 'ʊ' : 'u');
  const ipa = isModern ? repaired : rewrite(repaired, OLD_VOWELS);
  // Two main stresses are the old way to write a secondary and a main one.
  const stressed = ipa.replace(/ˈ(?=.*ˈ)/g, 'ˌ');
  const lacksStress = !stressed.includes('ˈ') && (stressed.match(SYLLABLE_PATTERN)?.length ?? 0) > 1;
  return isIpa(stressed) && !lacksStress ? stressed : '';
}
