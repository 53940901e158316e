/** A fault in a source or a hand-written file, reported so that an editor can jump to it. */
export class ContentError extends Error {
  /**
   * @param {string} file
   * @param {number} line 1-based; 0 when the fault is the file as a whole
   * @param {string} message
   */
  constructor(file, line, message) {
    super(line > 0 ? `${file}:${line}: ${message}` : `${file}: ${message}`);
    this.name = 'ContentError';
    this.file = file;
    this.line = line;
  }
}
