// The books that ship with the app.

/** @param {{ fetch?: (url: string) => Promise<Response>, baseUrl?: string }} [options] */
export function create({ fetch = (url) => globalThis.fetch(url), baseUrl = 'reader-books/' } = {}) {
  /** @type {Map<string, Promise<any>>} */
  const files = new Map();

  /**
   * Reads a file once. One that failed is read again by the next call.
   * @param {string} name
   * @param {(data: any) => void} validate
   */
  function read(name, validate) {
    const load = async () => {
      const data = await fetchJson(name);
      validate(data);
      return data;
    };
    const reading = files.get(name) ?? load();
    files.set(name, reading);
    reading.catch(() => files.delete(name));
    return reading;
  }

  /** @param {string} name */
  async function fetchJson(name) {
    try {
      const response = await fetch(baseUrl + name);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return await response.json();
    } catch (cause) {
      throw new Error('经典名著暂时无法读取，请重试', { cause });
    }
  }

  /** @returns {Promise<BookEntry[]>} */
  async function list() {
    const { books } = await read('catalog.json', (catalog) => {
      if (catalog?.version !== 1 || !Array.isArray(catalog.books)) throw new Error('经典名著目录格式无效');
    });
    return books;
  }

  /**
   * @param {string} bookId
   * @returns {Promise<ReaderBook>}
   */
  async function get(bookId) {
    const entry = (await list()).find(({ id }) => id === bookId);
    if (!entry) throw new Error('未找到这本书');
    return read(entry.filename, (book) => {
      if (book?.id !== bookId || book.chapters?.length !== entry.chapterCount)
        throw new Error('经典名著章节不完整');
    });
  }

  /**
   * @param {string} bookId
   * @param {string} chapterId
   */
  async function getChapter(bookId, chapterId) {
    const { title, source, translationAvailable, chapters } = await get(bookId);
    const chapter = chapters.find(({ id }) => id === chapterId);
    if (!chapter) throw new Error('未找到这个章节');
    return {
      ...chapter,
      id: `builtin:${bookId}:${chapterId}`,
      chapterId,
      bookId,
      bookTitle: title,
      sourceType: 'curated',
      sourceName: source,
      words: [],
      readOnly: true,
      translationAvailable,
    };
  }

  return { list, get, getChapter };
}

export const { list, get, getChapter } = create();
