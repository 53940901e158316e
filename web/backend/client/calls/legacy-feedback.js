import { whenNotFound } from '../failures.js';
import { query } from '../query.js';

/** @import { CallOptions, Row } from '../types.js' */

const REPORTS = 'word_error_reports?select=*&order=created_at.desc,id';
const PAGE_SIZE = 100;

/**
 * Error reports from before the private library. A backend that never had the table has none.
 * @param {import('../core.js').Core} cloud
 */
export function legacyFeedbackCalls(cloud) {
  /** @type {(rows: string, options?: CallOptions) => Promise<Row[]>} */
  const read = (rows, options) => cloud.pagedRest(rows, PAGE_SIZE, options).catch(whenNotFound([]));

  return {
    /** @param {CallOptions} [options] */
    async getOwnWordErrorReports(options) {
      const { user, call } = await cloud.requireOwner(options);
      return read(REPORTS + query`&user_id=eq.${user.id}`, call);
    },

    /** @param {CallOptions} [options] */
    getAllWordErrorReports: (options) => read(REPORTS, options),
  };
}
