// The exports that need no server: a word list, an offline paper, the teaching guide and a table.
import { localDateKey } from '../../lib/dates.js';
import { saveFile } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { DIRECTION_LABELS, isKnown, RANGE_LABELS } from '../labels.js';
import { vocabularyCsv } from './csv.js';
import { readGuide } from './guide.js';

/** @import { ExportJob, Exporter } from './exports.js' */

const NOTHING_TO_EXPORT = '当前没有可导出的词';

/** @type {Exporter} */
export async function exportOfflinePdf(job) {
  const items = await preparedItems(job);
  job.setBusy('正在生成 PDF...');
  const filename = fileNameOf(job, 'pdf');
  try {
    const source = await offlineDocument(job, items);
    if (!(await LumaquillPdfDownload.download(source, filename, { isCurrent: job.isCurrent }))) return null;
  } catch (cause) {
    throw new Error(`PDF 导出失败：${errorMessage(cause, '请稍后重试')}`, { cause });
  }
  job.services.toast('PDF 已导出');
  return { exported: true, filename, itemCount: items.length, output: 'download' };
}

/** @type {Exporter} */
export async function exportCsv(job) {
  const items = await preparedItems(job);
  if (!job.isCurrent()) return null;
  const rows = items.map((item) => ({
    ...LumaquillDictationExport.sidesOf(item),
    stage: RANGE_LABELS[job.ranges.stageOf(item)],
  }));
  const filename = fileNameOf(job, 'csv');
  try {
    saveFile(filename, 'text/csv', vocabularyCsv(rows));
  } catch (cause) {
    throw new Error(`CSV 导出失败：${errorMessage(cause, 'CSV 写入失败')}`, { cause });
  }
  job.services.toast('CSV 已导出');
  return { exported: true, filename, itemCount: items.length, output: 'download', format: 'csv' };
}

/** @param {ExportJob} job */
async function preparedItems(job) {
  const items = await job.prepareItems();
  if (items.length === 0) throw new Error(NOTHING_TO_EXPORT);
  return items;
}

/**
 * @param {ExportJob} job
 * @param {readonly StudyItem[]} items
 */
async function offlineDocument({ services, sources, draft, book, label, themeKey, isCurrent }, items) {
  const { nativePayload, questionOf, sidesOf } = LumaquillDictationExport;
  const printType = sources.printType();
  if (printType === 'guide') {
    const about = { title: '教师带背提纲', studentName: sources.teacher()?.studentName, period: book.title };
    return LumaquillWebPrint.reportDocument({
      ...about,
      themeKey,
      bodyHtml: await readGuide(services, items, isCurrent),
    });
  }
  if (!isKnown(DIRECTION_LABELS, printType)) {
    return LumaquillWebPrint.vocabularyDocument({
      title: book.title,
      label,
      themeKey,
      items: items.map(sidesOf),
    });
  }
  const { title, direction } = draft;
  const questions = items.map((item) => questionOf(item, direction));
  return LumaquillWebPrint.dictationDocument(
    nativePayload({
      offline: true,
      title,
      bookTitle: book.title,
      filterLabel: label,
      direction,
      themeKey,
      items: questions,
    }),
  );
}

/**
 * @param {ExportJob} job
 * @param {string} extension
 */
function fileNameOf({ book, draft }, extension) {
  return `Lumaquill_${book.code}_${draft.range}_${localDateKey()}.${extension}`;
}
