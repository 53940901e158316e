import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { ContentError } from './content-error.js';
import { sha256 } from './digest.js';
import { projectPath } from './paths.js';
import { listFiles } from './readers.js';
import { stepDigest } from './step-digest.js';

/**
 * What a step may do with the output folder. File names are relative to it.
 * @typedef {object} StepContext
 * @property {(file: string, data: string | Uint8Array) => void} write
 * @property {(file: string, value: unknown) => void} writeJson
 * @property {(file: string) => unknown} readJson reads what a step named in `needs` wrote
 * @property {(message: string) => void} log
 */

/**
 * The default export of a file in the steps folder. The step's name is the file's.
 * @typedef {object} Step
 * @property {string[]} [inputs] files and folders it reads, relative to the project; its code is found by itself
 * @property {string[]} [needs] the steps whose outputs it reads
 * @property {(context: StepContext) => void | Promise<void>} run
 */

/** @typedef {Record<string, string>} Outputs file name → SHA-256 */
/** @typedef {{ digest: string, outputs: Outputs }} Stamp */

/**
 * Renames into place, so that a running program which has the old file open keeps reading a whole one.
 * @param {string} file
 * @param {string | Uint8Array} data
 */
function replaceFile(file, data) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(`${file}.tmp`, data);
  fs.renameSync(`${file}.tmp`, file);
}

/** The output folder, with a stamp per step that says what the step last wrote and from what. */
class OutputFolder {
  /** @param {string} root */
  constructor(root) {
    this.root = root;
  }

  /** @param {string} file */
  pathOf(file) {
    return path.join(this.root, file);
  }

  stampedSteps() {
    return listFiles(this.pathOf('stamps'), '.json').map((file) => path.basename(file, '.json'));
  }

  /**
   * @param {string} name
   * @returns {Stamp}
   */
  readStamp(name) {
    const file = this.pathOf(`stamps/${name}.json`);
    return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : { digest: '', outputs: {} };
  }

  /**
   * @param {string} name
   * @param {Stamp} stamp
   */
  writeStamp(name, stamp) {
    replaceFile(this.pathOf(`stamps/${name}.json`), JSON.stringify(stamp));
  }

  /** @param {Outputs} outputs */
  holds(outputs) {
    return Object.keys(outputs).every((file) => fs.existsSync(this.pathOf(file)));
  }

  /** @param {string[]} files */
  remove(files) {
    for (const file of files) fs.rmSync(this.pathOf(file), { force: true });
  }
}

/**
 * Runs a step and keeps its outputs in memory, so that a step that fails has changed nothing.
 * @param {Step} step
 * @param {OutputFolder} folder
 * @param {Outputs} readable
 * @param {(message: string) => void} log
 */
async function collectOutputs(step, folder, readable, log) {
  /** @type {Map<string, string | Uint8Array>} */
  const written = new Map();
  await step.run({
    write: (file, data) => void written.set(file, data),
    writeJson: (file, value) => void written.set(file, JSON.stringify(value)),
    readJson(file) {
      if (!(file in readable)) throw new Error(`${file} is not an output of a step named in "needs"`);
      return JSON.parse(fs.readFileSync(folder.pathOf(file), 'utf8'));
    },
    log,
  });
  return written;
}

/**
 * Runs every step whose code, inputs or needed outputs changed, and removes what no step writes any more.
 * @param {{ stepsFolder: string, outputFolder: string, log: (message: string) => void }} options
 * @returns {Promise<string[]>} the names of the steps that ran
 */
export async function runSteps({ stepsFolder, outputFolder, log }) {
  const folder = new OutputFolder(projectPath(outputFolder));
  const stepFiles = new Map(listFiles(stepsFolder, '.js').map((file) => [path.basename(file, '.js'), file]));
  /** @type {Map<string, Outputs>} */
  const finished = new Map();
  /** @type {string[]} */
  const ran = [];

  /**
   * @param {string} name
   * @param {string} file
   * @param {string[]} waiting the steps that led here
   */
  async function ensure(name, file, waiting) {
    if (finished.has(name)) return;
    if (waiting.includes(name)) throw new ContentError(file, 0, `needs itself: ${waiting.join(' → ')}`);
    /** @type {Step} */
    const step = (await import(pathToFileURL(projectPath(file)).href)).default;
    /** @type {Outputs} */
    const readable = {};
    for (const needed of step.needs ?? []) {
      const neededFile = stepFiles.get(needed);
      if (!neededFile) throw new ContentError(file, 0, `needs the unknown step "${needed}"`);
      await ensure(needed, neededFile, [...waiting, name]);
      Object.assign(readable, finished.get(needed));
    }
    const digest = stepDigest(file, step.inputs ?? [], readable);
    const stamp = folder.readStamp(name);
    const isCurrent = stamp.digest === digest && folder.holds(stamp.outputs);
    if (!isCurrent) await rebuild(name, step, readable, digest);
    finished.set(name, folder.readStamp(name).outputs);
  }

  /**
   * @param {string} name
   * @param {Step} step
   * @param {Outputs} readable
   * @param {string} digest
   */
  async function rebuild(name, step, readable, digest) {
    const startedAt = performance.now();
    const written = await collectOutputs(step, folder, readable, (message) => log(`${name}: ${message}`));
    const previous = folder.readStamp(name).outputs;
    // Without a digest, a build that is interrupted while writing runs this step again.
    folder.writeStamp(name, { digest: '', outputs: previous });
    const takenOver = Object.assign({}, ...finished.values());
    folder.remove(Object.keys(previous).filter((file) => !written.has(file) && !(file in takenOver)));
    for (const [file, data] of written) replaceFile(folder.pathOf(file), data);
    const outputs = Object.fromEntries([...written].map(([file, data]) => [file, sha256(data)]));
    folder.writeStamp(name, { digest, outputs });
    ran.push(name);
    log(`${name}: built in ${((performance.now() - startedAt) / 1000).toFixed(1)} s`);
  }

  for (const name of folder.stampedSteps().filter((stamped) => !stepFiles.has(stamped))) {
    folder.remove([...Object.keys(folder.readStamp(name).outputs), `stamps/${name}.json`]);
  }
  for (const [name, file] of stepFiles) await ensure(name, file, []);
  return ran;
}
