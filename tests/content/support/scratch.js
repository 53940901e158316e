import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

/** A temporary folder that goes with the test. `write` returns the file's path. */
export function scratchFolder(t) {
  const root = fs.mkdtempSync(path.join(tmpdir(), 'lq-content-'));
  t.after(() => fs.rmSync(root, { recursive: true }));
  function write(name, text) {
    const file = path.join(root, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
    return file;
  }
  return { root, write };
}
