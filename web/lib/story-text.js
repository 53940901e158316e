// A memory story is Markdown: a "# " title, then these sections.

export const ENGLISH_HEADING = 'English Story';
export const CHINESE_HEADING = '中文译文';
export const SUPPLEMENT_TITLE = '补漏故事';

const ENGLISH_SECTION = new RegExp(`## ${ENGLISH_HEADING}([^]*?)## ${CHINESE_HEADING}`, 'g');

/**
 * The English of one or more stories; empty when none is whole.
 * @param {string} content
 */
export function englishOfStories(content) {
  return Array.from(content.matchAll(ENGLISH_SECTION), ([, english]) => english.trim()).join('\n');
}

/**
 * The target words that no story uses. One inside a longer word, as take in takeoff, is not used.
 * @param {string[]} words
 * @param {string} content
 */
export function wordsMissingFrom(words, content) {
  const english = comparable(englishOfStories(content));
  return words.filter((word) => {
    const literal = comparable(word).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    return !new RegExp(`(?<![a-z0-9])${literal}(?![a-z0-9])`).test(english);
  });
}

/** @param {string} text */
function comparable(text) {
  return text.toLowerCase().replaceAll('’', "'").replace(/\s+/g, ' ');
}
