// How a text is cut into paragraphs and sentences. The AI gateway cuts by the same rules
// (src/services/ai/sentences.cpp), and tests/support/sentence-cases.json holds both to the same results.

const TITLE_BEFORE_NAME = /\b(Mrs?|Ms|Dr|Prof|Sr|Jr|St)\.(?=[ \t]+[A-Za-z])/g;
const ABBREVIATION = /\b(vs|etc|[A-Z])\./g;
const SENTENCE_END = /[.!?。！？]+["'”’)\]）】」』]*/g;
const BLANK_LINE = /\n\s*\n/;

/**
 * Cuts at blank lines or, with `lineBreaks`, at every line end. The pieces are trimmed and never empty.
 * @param {string} text
 * @param {{ lineBreaks?: boolean }} [options]
 */
export function splitParagraphs(text, { lineBreaks = false } = {}) {
  return withoutBlanks(text.replace(/\r\n?/g, '\n').split(lineBreaks ? '\n' : BLANK_LINE));
}

/**
 * The sentences are trimmed slices of the text, so its spelling and punctuation stay exact.
 * @param {string} text
 * @param {string} [language] "en" or "zh"
 */
export function splitSentences(text, language = 'en') {
  // False boundaries are covered character for character, so that positions hold for the text as well.
  const oneLine = text.replace(/[\r\n]/g, ' ');
  const masked = language === 'zh' ? oneLine : oneLine.replace(TITLE_BEFORE_NAME, '$1_');
  const starts = Intl.Segmenter ? segmentStarts(masked, language) : startsAfterStops(masked);
  return withoutBlanks(starts.map((start, index) => text.slice(start, starts[index + 1])));
}

/**
 * @param {string} text
 * @param {string} language
 */
function segmentStarts(text, language) {
  const segments = new Intl.Segmenter(language, { granularity: 'sentence' }).segment(text);
  return Array.from(segments, (segment) => segment.index);
}

/** @param {string} text */
function startsAfterStops(text) {
  const stops = text.replace(ABBREVIATION, '$1_').matchAll(SENTENCE_END);
  return [0, ...Array.from(stops, (stop) => stop.index + stop[0].length)];
}

/** @param {string[]} pieces */
function withoutBlanks(pieces) {
  return pieces.map((piece) => piece.trim()).filter(Boolean);
}
