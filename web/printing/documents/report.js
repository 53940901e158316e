import { html } from '../../lib/html.js';
import { cleanText, LIMITS } from '../text.js';
import { printDocument, printFooter, printHeader } from './frame.js';

/**
 * @typedef {object} PrintedReport
 * @property {string} [title]
 * @property {string} [studentName]
 * @property {string} [period]
 * @property {import('../../lib/html.js').Content} [bodyHtml] markup from the `html` tag; a string is printed as text
 * @property {string} [themeKey]
 */

/** A report is printed from the markup on the screen, so these are the paper forms of web/ui's components. */
const REPORT_STYLES = html`<style>
  button, .actions, .field-hint, .visually-hidden { display: none; }
  .card, .stats { margin: 0 0 4mm; break-inside: avoid; }
  .card-header, .section-heading { margin-bottom: 1.5mm; break-after: avoid; }
  .muted, .stat-label, .stat-hint, .field-label, .heading-text p { color: #56617a; font-size: 9pt; }
  .stats { display: grid; grid-template-columns: repeat(3, 1fr); gap: 2.5mm; }
  .stats > * { display: grid; padding: 2.5mm 3mm; border-radius: 2mm; background: var(--faint); }
  .stat-value { color: var(--dark); font-size: 14pt; }
  .stat-value small { font-size: 9pt; }
  .report-line, .report-mistakes li {
    display: flex;
    justify-content: space-between;
    gap: 4mm;
    padding: 1.2mm 0;
    border-bottom: 1px solid var(--border);
  }
  dl, dd, .report-mistakes { margin: 0; padding: 0; }
  .field { display: grid; margin-bottom: 2mm; }
  .written-text { min-height: 1.45em; white-space: pre-wrap; }
</style>`;

const GUIDE_STYLES = html`<style>
  .guide-entry { padding: 2.5mm 0; border-top: 1px solid var(--border); break-inside: avoid; }
  .guide-entry small { color: #56617a; font-size: 9pt; font-weight: 400; }
  .guide-example { margin-top: 1.5mm; padding: 1mm 3mm; border-left: 2px solid var(--primary); background: var(--faint); }
</style>`;

/** @param {PrintedReport} report */
export function reportDocument({ bodyHtml, themeKey, ...report }) {
  const title = cleanText(report.title, LIMITS.title) || '学习报告';
  const about = [report.studentName, report.period].map((text) => cleanText(text, LIMITS.title));
  // A saved file is named after the document, so each student's report of each period gets its own.
  const fileName = [title, ...about].filter(Boolean).join('_').replace(/\s+/g, '');
  return printDocument(
    { title: fileName, themeKey, styles: [REPORT_STYLES, GUIDE_STYLES] },
    printHeader({ title, subtitle: about.filter(Boolean).join(' · ') }),
    bodyHtml,
    printFooter('澜羽学习报告'),
  );
}
