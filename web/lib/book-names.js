const SHORT_NAMES = new Map([
  ['考研英语词汇', '考研词汇'],
  ['雅思备考词汇', '雅思词汇'],
]);

/** @param {string | null | undefined} name */
export function officialBookDisplayName(name) {
  const text = name ?? '';
  return (
    SHORT_NAMES.get(text) ??
    text.replace(/(中考|高考|四级|六级|考研|雅思)(?:真题|备考)(核心词组|拓展词组)/, '$1$2')
  );
}
