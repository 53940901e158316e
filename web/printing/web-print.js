import { dictationDocument } from './documents/dictation-paper.js';
import { openPrintWindow, reserveWindow } from './documents/print-window.js';
import { reportDocument } from './documents/report.js';
import { vocabularyDocument } from './documents/word-list.js';

export { escapeHtml } from '../lib/html.js';
export { vocabularyTable } from './documents/word-table.js';
export { dictationDocument, openPrintWindow, reportDocument, reserveWindow, vocabularyDocument };

export const printVocabulary = printing(vocabularyDocument);
export const printDictation = printing(dictationDocument);
export const printReport = printing(reportDocument);

/**
 * @template Model
 * @param {(model: Model) => string} build
 * @returns {(model: Model, options?: { popup?: Window | null }) => boolean} false when no window could be opened
 */
function printing(build) {
  return (model, options) => openPrintWindow(build(model), options);
}
