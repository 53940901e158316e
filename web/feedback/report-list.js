import { errorMessage } from '../lib/errors.js';
import { button, errorState, loadingState, notice } from '../ui/index.js';
import { readReports } from './reports.js';

/** @import { Content } from '../lib/html.js' */
/** @import { Report, ReportSources } from './reports.js' */

/**
 * @typedef {object} ReportList
 * @property {'idle' | 'loading' | 'ready' | 'error'} status
 * @property {Report[]} reports
 * @property {boolean} incomplete
 * @property {string} error
 */

/** @returns {ReportList} */
const emptyList = () => ({ status: 'idle', reports: [], incomplete: false, error: '' });

/**
 * The reports that a page shows. They stay until they are dropped.
 * @param {ReportSources} sources
 * @param {{ admin: boolean, onRead: () => void }} options
 */
export function createReportList(sources, { admin, onRead }) {
  let list = emptyList();

  async function read() {
    const reading = list;
    reading.status = 'loading';
    try {
      Object.assign(reading, await readReports(sources, { admin }), { status: 'ready' });
    } catch (error) {
      Object.assign(reading, { status: 'error', error: errorMessage(error, '请稍后重试') });
    }
    if (reading === list) onRead();
  }

  return {
    /** Starts the read when there has been none. */
    current() {
      if (list.status === 'idle') read();
      return list;
    },
    drop() {
      list = emptyList();
    },
  };
}

/**
 * A page's body, or why it cannot be shown yet.
 * @param {ReportList} list
 * @param {{ failure: string, retry: string }} texts `retry` is an action
 * @param {() => Content} body
 * @returns {Content}
 */
export function whenRead({ status, error, incomplete }, { failure, retry }, body) {
  const actions = button('重新读取', { action: retry, size: 'small' });
  if (status === 'error') return errorState(failure, { text: error, actions });
  if (status !== 'ready') return loadingState();
  const warning = '部分反馈暂时无法读取，下面的记录可能不完整或不是最新。';
  return [incomplete && notice(warning, { tone: 'warning', actions }), body()];
}
