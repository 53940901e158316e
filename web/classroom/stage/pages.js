/** Every card's annotations, kept for the lesson. One page is open, at one tab. */
export function createPages() {
  /** @type {Map<string, InkLine[]>} */
  const pages = new Map();
  let [key, tab] = ['', ''];

  const all = () => pages.get(key) ?? [];
  /** @param {InkLine} line */
  const isVisible = (line) => !line.tab || line.tab === tab;
  const visible = () => all().filter(isVisible);

  /**
   * @param {InkLine | null | undefined} gone
   * @param {InkLine | null} [added]
   */
  function replace(gone, added) {
    const kept = all().filter((line) => line !== gone);
    pages.set(key, added ? [...kept, added] : kept);
  }

  return {
    visible,
    /** @type {(cardKey: string, cardTab: string) => void} */
    open(cardKey, cardTab) {
      [key, tab] = [cardKey, cardTab];
    },
    /** @param {InkLine} line A text takes the place of its previous version. */
    add: (line) => replace(previousOf(line), line),
    /** @param {InkLine} line */
    remove: (line) => replace(line),
    undo() {
      const last = visible().at(-1);
      if (last) replace(last, previousOf(last));
    },
    clear() {
      const onOtherTabs = all().filter((line) => !isVisible(line));
      pages.set(key, onOtherTabs);
    },
  };
}

/** @param {InkLine} line */
function previousOf(line) {
  return 'text' in line ? line.previous : null;
}
