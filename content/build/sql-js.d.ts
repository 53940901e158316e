// The part of sql.js that the build and its tests use; the package ships no types.
declare module 'sql.js' {
  export type SqlValue = string | number | null;

  export interface Statement {
    run(values: SqlValue[]): void;
    free(): void;
  }

  export interface Database {
    exec(sql: string, values?: SqlValue[]): { columns: string[]; values: SqlValue[][] }[];
    prepare(sql: string): Statement;
    export(): Uint8Array;
    close(): void;
  }

  export default function initSqlJs(): Promise<{ Database: new (data?: Uint8Array) => Database }>;
}
