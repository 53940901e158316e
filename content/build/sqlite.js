import initSqlJs from 'sql.js';
import { readText } from './readers.js';

/** @typedef {Record<string, string | number | boolean | object | null>} Row */

/** @param {Row[string]} value */
function toSqlValue(value) {
  if (typeof value === 'boolean') return Number(value);
  return typeof value === 'object' && value !== null ? JSON.stringify(value) : value;
}

/**
 * @param {import('sql.js').Database} database
 * @param {string} table
 * @param {Iterable<Row>} rows all with the same keys in the same order
 */
function insertRows(database, table, rows) {
  /** @type {import('sql.js').Statement | undefined} */
  let statement;
  for (const row of rows) {
    if (!statement) {
      const columns = Object.keys(row);
      const placeholders = columns.map(() => '?');
      statement = database.prepare(
        `INSERT INTO ${table} (${columns.join()}) VALUES (${placeholders.join()})`,
      );
    }
    statement.run(Object.values(row).map(toSqlValue));
  }
  statement?.free();
}

/**
 * The bytes of a compact SQLite file with the given schema and rows.
 * @param {string} schemaFile
 * @param {Record<string, Iterable<Row>>} tables
 */
export async function buildDatabase(schemaFile, tables) {
  const { Database } = await initSqlJs();
  const database = new Database();
  try {
    database.exec(readText(schemaFile));
    database.exec('PRAGMA cache_size = -131072; BEGIN');
    for (const [table, rows] of Object.entries(tables)) insertRows(database, table, rows);
    database.exec('COMMIT; ANALYZE; VACUUM');
    const [dangling] = database.exec('PRAGMA foreign_key_check');
    if (dangling) throw new Error(`A row of ${dangling.values[0][0]} refers to one that does not exist`);
    return database.export();
  } finally {
    database.close();
  }
}
