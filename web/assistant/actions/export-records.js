import { saveFile } from '../../lib/dom.js';
import { failure } from '../failure.js';
import { PERIOD_DAYS, recordsCsv, recordsFile } from './records-file.js';
import { namedStudent } from './students.js';
import { recordsSummary, savedFile } from './summaries.js';
import { uploadNow } from './waiting.js';

/** @import { Work } from '../guard.js' */

/** @type {Record<string, string | undefined>} */
const MEDIA_TYPES = { json: 'application/json', csv: 'text/csv' };
const PAGE_SIZE = 500;
const DONE = { exported: true, verified: true, goalCompleted: true };

/** @param {string} message */
const notExported = (message) => failure('ASSISTANT_EXPORT_NOT_CONFIRMED', message);

/** @type {(app: App, args: ToolArguments, work: Work) => Promise<ToolResult>} */
export async function exportLearningRecords(app, args, work) {
  const { format = 'json', period = 'all' } = args;
  const mediaType = MEDIA_TYPES[format];
  if (!mediaType) throw failure('INVALID_ARGUMENTS', '学习记录支持JSON或CSV导出');
  if (!PERIOD_DAYS[period]) throw failure('INVALID_ARGUMENTS', '记录范围请选择all、today、week或month');
  const student = await namedStudent(app, args, work);

  if (!student && !args.period && format === 'json') {
    const filename = await work.settled(app.exportLearningRecords());
    if (!filename) throw notExported('学习记录尚未成功导出');
    const summary = `已导出本机学习记录；${savedFile(filename)}`;
    return { ...DONE, filename, format, eventHistory: 'device-retained', summary };
  }

  // The learner's latest answers may not have reached the server yet.
  if (!student) await uploadNow(app, work);
  const ownerId = student?.id ?? work.owner;
  const file = recordsFile(await download(app, ownerId, work), { ownerId, period, now: Date.now() });
  const filename = `Lumaquill_learning_${ownerId}_${file.exportedAt.replace(/[:.]/g, '-')}.${format}`;
  const content = format === 'csv' ? recordsCsv(file) : JSON.stringify(file, null, 2);
  if (!saveFile(filename, mediaType, content)) throw notExported('学习记录下载未完成');
  const recordCount = Object.values(file.events).flat().length;
  const exported = { ...DONE, filename, format, recordCount, coverage: file.coverage, period };
  return { ...exported, summary: recordsSummary(exported) };
}

/** @type {(app: App, ownerId: string, work: Work) => Promise<import('./records-file.js').CloudRecords>} */
async function download({ cloud }, ownerId, { options, settled }) {
  const owned = `select=*&user_id=eq.${encodeURIComponent(ownerId)}&order=updated_at`;
  /** @param {string} table */
  const rowsOf = (table) => cloud.pagedRest(`${table}?${owned}`, PAGE_SIZE, options);
  const [words, phrases, entries, activity, word, phrase, unmatched, settings] = await settled(
    Promise.all([
      cloud.getProgressHistory(ownerId, null, options),
      cloud.getPhraseProgressHistory(ownerId, null, options),
      rowsOf('user_unmatched_word_progress'),
      cloud.getDailyHistory(ownerId, null, options),
      cloud.getLearningEventsHistory(ownerId, null, null, options),
      rowsOf('phrase_learning_events'),
      rowsOf('user_unmatched_learning_events'),
      cloud.getSettingsForUser(ownerId, options),
    ]),
  );
  const progress = { words, phrases, unmatched: entries };
  return { progress, activity, events: { word, phrase, unmatched }, settings };
}
