/** @import { Row } from '../../backend/client/index.js' */

/** The server's day rows as they were downloaded, for the statistics. */
export function createDayHistory() {
  /** @type {Map<string, Row>} */
  const byDay = new Map();

  /** @param {Row[]} rows */
  function merge(rows) {
    for (const row of rows) byDay.set(row.study_date, row);
  }

  return {
    merge,
    /** @param {Row[]} rows */
    replace(rows) {
      byDay.clear();
      merge(rows);
    },
    /** The latest day first. */
    rows: () => [...byDay.values()].sort((a, b) => b.study_date.localeCompare(a.study_date)),
  };
}
