// A paper whose answers stay on the server, behind the QR code.
import { localDateKey } from '../../lib/dates.js';
import { serverErrorMessage } from '../../lib/errors.js';
import { futureTime } from '../open-time.js';

/** @import { ExportJob, Exporter } from './exports.js' */
/** @typedef {{ paperId: string, title: string, accessUrl: string }} CreatedPaper */

const FILE_ID_LENGTH = 8;

/** @type {Exporter} */
export async function exportOnlinePaper(job) {
  const { buildAccessUrl, buildPaperItems, isSupportedItem, nativePayload } = LumaquillDictationExport;
  const { services, book, isCurrent } = job;
  const settings = checkedSettings(job);
  const items = buildPaperItems((await job.prepareItems()).filter(isSupportedItem), settings.direction);
  if (!isCurrent()) return null;

  job.setBusy('正在创建答案快照...');
  const request = { ...settings, items, sourceRevisionId: book.revisionId };
  const created = await services.cloud.createDictationPackage(request, job.call).catch((cause) => {
    throw exportFailure(cause);
  });
  /** @type {CreatedPaper} */
  const paper = { paperId: created.paper_id, title: settings.title, accessUrl: '' };
  services.papersChanged();

  const filename = `Lumaquill_dictation_${localDateKey()}_${paper.paperId.slice(0, FILE_ID_LENGTH)}.pdf`;
  let saved;
  try {
    paper.accessUrl = buildAccessUrl(services.backendUrl, created.access_token);
    const heading = { createdAt: created.created_at, bookTitle: book.title, filterLabel: job.label };
    const payload = nativePayload({
      ...settings,
      ...heading,
      themeKey: job.themeKey,
      accessUrl: paper.accessUrl,
      items,
    });
    job.setBusy('正在生成 PDF...');
    saved = await LumaquillPdfDownload.download(LumaquillWebPrint.dictationDocument(payload), filename, {
      isCurrent,
    });
  } catch (cause) {
    const revoked = await withdraw(job, paper);
    const failure = exportFailure(cause, revoked ? '，二维码已撤销' : '，二维码撤销未完成，请重试撤销');
    if (isCurrent() || (!revoked && job.isSameAccount())) services.toast(failure.message);
    return null;
  }
  if (!saved) {
    if (!(await withdraw(job, paper)) && job.isSameAccount()) services.toast('二维码撤销未完成，请重试撤销');
    return null;
  }

  job.rememberPaper(paper);
  services.toast(`试卷已创建，共 ${items.length} 题`);
  const { title, ...shown } = settings;
  return {
    exported: true,
    verified: true,
    paperId: paper.paperId,
    filename,
    itemCount: items.length,
    ...shown,
    output: 'download',
  };
}

/** @param {ExportJob} job */
function checkedSettings({ services, draft }) {
  if (!services.cloud.configured) throw new Error('联网默写服务暂不可用');
  if (!services.getOwnerId()) throw new Error('请先登录');
  const { direction, answerPolicy } = draft;
  const title = draft.title.trim();
  if (!title) throw new Error('请填写试卷标题');
  const scheduledOpenAt = answerPolicy === 'scheduled' ? futureTime(draft.openAt) : null;
  if (answerPolicy === 'scheduled' && !scheduledOpenAt) throw new Error('请选择未来的答案开放时间');
  return { title, direction, answerPolicy, scheduledOpenAt };
}

/**
 * A paper that was never printed must not keep a live token. One that does is put on the page.
 * @param {ExportJob} job
 * @param {CreatedPaper} paper
 */
async function withdraw(job, paper) {
  try {
    await job.services.cloud.revokeDictationAccessToken(paper.paperId, job.call);
    job.services.papersChanged();
    return true;
  } catch {
    if (job.isSameAccount()) job.rememberPaper(paper);
    return false;
  }
}

/** @param {unknown} cause */
function exportFailure(cause, outcome = '') {
  return new Error(`试卷导出失败：${serverErrorMessage(cause, '请稍后重试')}${outcome}`, { cause });
}
