import { errorDetails, errorMessage } from '../../lib/errors.js';
import { progressFromRemote, remoteStateClock } from '../download/remote-progress.js';
import { pendingAnswers } from '../pending.js';
import { confirmDays } from '../upload/days.js';

/** @import { Run } from '../run.js' */
/** @import { ReadyRow } from '../upload/records.js' */

const FOREIGN_KEY_VIOLATION = '23503';
const SOURCE_CONSTRAINT =
  /user_(word|phrase)_progress_(source_(?:user_entry|user_wordbook|revision|revision_item)_id)_fkey/;

/**
 * Mends a batch that was refused because a word book it was studied from is gone. Merely dropping the source
 * from the rows would upload the very history that was deleted with the book.
 * @param {SyncContext} context
 * @param {Run} run
 * @param {unknown} error
 * @param {ReadyRow[]} ready
 * @param {(() => Promise<boolean>) | null} rebase
 * @returns {Promise<boolean | 'rebased'>}
 */
export async function repairMissingProgressSource(context, run, error, ready, rebase) {
  const { app, engine } = context;
  const missing = missingSource(error);
  if (!missing) return false;
  const { type, column, value } = missing;
  const idColumn = `${type}_id`;
  const affected = ready.filter(({ row }) => row[idColumn] && row[column] === value);

  const answers = pendingAnswers(app.state);
  if (affected.some(({ key }) => answers.has(key))) {
    if (!rebase) return false;
    // A rebase must know what the server has counted, and the days' own step comes only after this one.
    await run.after(confirmDays(context, run));
    return (await rebase()) && 'rebased';
  }

  const ids = affected.map(({ row }) => row[idColumn]);
  const read = type === 'word' ? app.cloud.getProgressHistory : app.cloud.getPhraseProgressHistory;
  const rows = await run.after(read(run.ownerId, null, { ...run.call, ids }));
  if (rows.some((row) => row.user_id !== run.ownerId || !ids.includes(row[idColumn]))) {
    throw new Error('同步记录账号不匹配，请重新登录');
  }

  let repaired = false;
  for (const entry of affected) {
    const id = entry.row[idColumn];
    const row = rows.find((candidate) => candidate[idColumn] === id);
    const record = row ? progressFromRemote(engine, { type, id }, row, {}, remoteStateClock(row)) : null;
    if (await run.after(replaceRecord(app, run, entry, record))) repaired = true;
  }
  return repaired;
}

/** @param {unknown} error */
function missingSource(error) {
  const { data, code } = errorDetails(error);
  const [, type, column] = SOURCE_CONSTRAINT.exec(data?.message ?? errorMessage(error)) ?? [];
  if ((data?.code ?? code) !== FOREIGN_KEY_VIOLATION || !column) return null;
  const [, value] =
    new RegExp(`Key \\(${column}\\)=\\(([\\w-]{36})\\) is not present`).exec(data?.details) ?? [];
  return value ? { type: /** @type {'word' | 'phrase'} */ (type), column, value } : null;
}

/**
 * On the disk first, and only while the learner has not touched the item again.
 * @param {App} app
 * @param {Run} run
 * @param {ReadyRow} entry
 * @param {ProgressRecord | null} record
 */
async function replaceRecord(app, run, { key, marker }, record) {
  const { learning } = app;
  const untouched = () =>
    run.isCurrent() && app.state.pendingSync.progress[key] === marker && !pendingAnswers(app.state).has(key);

  return learning.queueWebLearningWrite(async () => {
    if (!untouched()) return false;
    const runtime = learning.durableRuntime();
    delete runtime.pendingSync.progress[key];
    await learning.store.repairProgress(run.ownerId, key, record, runtime);
    if (!untouched()) return false;

    if (record) app.state.progress[key] = record;
    else delete app.state.progress[key];
    delete app.state.pendingSync.progress[key];
    app.saveState();
    return true;
  });
}
