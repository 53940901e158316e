/**
 * @param {Document} target of a window or frame of our own
 * @param {string} source from one of the document builders, which escape every value
 */
export function writeDocument(target, source) {
  target.open();
  target.write(source);
  target.close();
}
