/**
 * Trims, and keeps at most `length` whole characters.
 * @param {unknown} value
 * @param {number} length
 */
export function cut(value, length) {
  const text = trimmed(value);
  return text.length <= length ? text : [...text.slice(0, 2 * length)].slice(0, length).join('');
}

/** @param {unknown} value */
export function trimmed(value) {
  return String(value ?? '').trim();
}

/**
 * @param {unknown} value
 * @returns {value is string}
 */
export function isFilled(value) {
  return typeof value === 'string' && value.trim() !== '';
}

/**
 * Without a byte-order mark, and with LF for every line end.
 * @param {unknown} text
 */
export function plainLineEnds(text) {
  return String(text ?? '')
    .replace(/^\uFEFF/, '')
    .replace(/\r\n?/g, '\n');
}

/** @param {string} text */
export function filledLines(text) {
  return text.split('\n').map(trimmed).filter(Boolean);
}

/** @param {string} text */
export function collapseSpace(text) {
  return text.replace(/\s+/g, ' ').trim();
}

/** @param {string[]} paragraphs */
export function joinParagraphs(paragraphs) {
  return paragraphs.filter(Boolean).join('\n\n');
}

/**
 * The text of a whole article, in the form from which its chapters can be found again.
 * @param {{ title: string, text: string }[]} chapters
 */
export function joinChapters(chapters) {
  return joinParagraphs(chapters.map(({ title, text }) => (title ? `## ${title}\n${text}`.trim() : text)));
}

/** @param {number} index */
export function chapterIdAt(index) {
  return `chapter-${String(index + 1).padStart(3, '0')}`;
}
