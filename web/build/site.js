import { mkdir, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';

/** The served front end, collected in memory by name before anything is written. */
export class Site {
  /** @type {Map<string, Buffer>} */
  #files = new Map();

  /**
   * @param {string} name
   * @param {string | Uint8Array} content
   */
  add(name, content) {
    if (this.#files.has(name)) throw new Error(`${name} is produced twice`);
    this.#files.set(name, Buffer.from(content));
  }

  /**
   * Adds a file, or everything in a folder.
   * @param {string} name
   * @param {string} source
   */
  async copy(name, source) {
    if ((await stat(source)).isFile()) return this.add(name, await readFile(source));
    for (const file of await filesBelow(source)) {
      this.add(path.join(name, file), await readFile(path.join(source, file)));
    }
  }

  /** @param {string} name */
  get(name) {
    const content = this.#files.get(name);
    if (!content) throw new Error(`nothing produces ${name}`);
    return content;
  }

  get names() {
    return [...this.#files.keys()].sort();
  }

  /**
   * Makes `folder` hold exactly these files. Unchanged ones keep their times, so later steps can skip them.
   * @param {string} folder
   */
  async writeTo(folder) {
    await mkdir(folder, { recursive: true });
    for (const name of await filesBelow(folder)) {
      if (!this.#files.has(name)) await rm(path.join(folder, name));
    }
    for (const [name, content] of this.#files) {
      const file = path.join(folder, name);
      const present = await readFile(file).catch(() => null);
      if (present?.equals(content)) continue;
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, content);
    }
  }
}

/**
 * Paths relative to `folder`, sorted.
 * @param {string} folder
 */
export async function filesBelow(folder) {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath, entry.name)))
    .sort();
}
