import { createRequestCounter } from '../../lib/async.js';
import { errorMessage } from '../../lib/errors.js';
import { NOT_OPEN_FOR_EXPORT, mayExportBook } from '../../lib/export-policy.js';
import { isAdmin } from '../../lib/roles.js';
import { exportCsv, exportOfflinePdf } from './files.js';
import { exportOnlinePaper } from './online-paper.js';

/** @import { ExportServices } from './controller.js' */

/**
 * One press of an export button.
 * @typedef {object} ExportJob
 * @property {ExportServices} services
 * @property {import('./sources.js').Sources} sources
 * @property {import('./ranges.js').Ranges} ranges
 * @property {DictationDraft} draft
 * @property {ReturnType<import('./sources.js').Sources['paperBook']>} book
 * @property {string} label
 * @property {string} themeKey
 * @property {import('../../backend/client/types.js').CallOptions} call keeps requests to the account that began
 * @property {() => boolean} isCurrent
 * @property {() => boolean} isSameAccount
 * @property {() => Promise<readonly StudyItem[]>} prepareItems
 * @property {(label: string) => void} setBusy
 * @property {(paper: import('./online-paper.js').CreatedPaper) => void} rememberPaper
 */

/** @typedef {(job: ExportJob) => Promise<DictationExportResult | null>} Exporter Throws what to tell the learner. */

/**
 * Runs one export at a time, and keeps the last online paper's address.
 * @param {ExportServices} services
 * @param {import('./sources.js').Sources} sources
 * @param {import('./ranges.js').Ranges} ranges
 * @param {() => void} repaint
 */
export function createExports(services, sources, ranges, repaint) {
  const { getState, toast } = services;
  const requests = createRequestCounter();
  let visit = 0;
  /** @type {{ format: string, label: string } | null} */
  let busy = null;
  /** @type {{ paperId: string, accessUrl: string } | null} The address opens the answers, so it is never stored. */
  let link = null;

  /** The test that it returns holds while the learner stays on the page with the same account and form. */
  function captureGuard() {
    const isSameAccount = services.fence();
    const describe = () => JSON.stringify([visit, sources.draft(), sources.printType()]);
    const before = describe();
    return () => isSameAccount() && getState().route === 'export' && describe() === before;
  }

  /**
   * @param {string} format
   * @param {() => boolean} [isWanted] the caller's own condition
   * @returns {Promise<DictationExportResult | null>} null when no file was written
   */
  async function run(format, isWanted = () => true) {
    if (services.isGuestMode()) {
      services.showGuestLoginPrompt();
      return null;
    }
    const [isLatest, isUnchanged] = [requests.begin(), captureGuard()];
    const job = newJob(format, () => isLatest() && isUnchanged() && isWanted());
    const exportPdf = job.draft.outputMode === 'online' ? exportOnlinePaper : exportOfflinePdf;
    try {
      await assertBookOpen(job);
      if (!job.isCurrent()) return null;
      return await (format === 'csv' ? exportCsv : exportPdf)(job);
    } catch (error) {
      if (job.isCurrent()) toast(errorMessage(error));
      return null;
    } finally {
      if (isLatest()) busy = null;
      repaint();
    }
  }

  /**
   * The administrator decides which official books may be exported; their own words are every learner's.
   * @param {ExportJob} job
   */
  async function assertBookOpen(job) {
    const key = sources.officialBookKey();
    if (!key || isAdmin(services.getProfile())) return;
    const policy = await services.cloud.getDictationExportPolicy(job.call).catch(() => {
      throw new Error('暂时无法确认这本词书能否导出，请联网后重试');
    });
    if (!mayExportBook(policy, key)) throw new Error(NOT_OPEN_FOR_EXPORT);
  }

  /**
   * @param {string} format
   * @param {() => boolean} isCurrent
   * @returns {ExportJob}
   */
  function newJob(format, isCurrent) {
    const draft = sources.draft();
    /** @param {string} label */
    function setBusy(label) {
      if (!isCurrent()) return;
      busy = { format, label };
      repaint();
    }
    function prepareItems() {
      setBusy(draft.range === 'review' ? '正在读取今日复习...' : '正在准备...');
      return ranges.prepare(draft.range);
    }
    return {
      services,
      sources,
      ranges,
      draft,
      book: sources.paperBook(),
      label: ranges.labelOf(draft.range),
      themeKey: getState().settings.themeKey,
      call: { sessionIdentity: services.getSessionIdentity() },
      isCurrent,
      isSameAccount: services.fence(),
      prepareItems,
      setBusy,
      rememberPaper,
    };
  }

  /** @type {ExportJob['rememberPaper']} */
  function rememberPaper({ paperId, title, accessUrl }) {
    const ownerId = services.getOwnerId();
    getState().ui.lastDictationExport = { ownerId, paperId, title, createdAt: Date.now(), revoked: false };
    link = { paperId, accessUrl };
    services.saveState();
  }

  function answerUrl() {
    const last = getState().ui.lastDictationExport;
    if (!link || last?.paperId !== link.paperId || last.revoked) return null;
    return LumaquillDictationExport.isSafeAccessUrl(link.accessUrl) ? link.accessUrl : null;
  }

  /** Ends whatever is running, without a file. */
  function abandon() {
    visit += 1;
    busy = null;
  }

  function reset() {
    abandon();
    link = null;
  }

  return { run, captureGuard, answerUrl, busy: () => busy, abandon, reset };
}
