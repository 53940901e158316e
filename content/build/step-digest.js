import fs from 'node:fs';
import path from 'node:path';
import { sha256 } from './digest.js';
import { projectPath } from './paths.js';
import { listFiles, readBytes, readText } from './readers.js';

const IMPORT_PATTERN = /^(?:import|export|\})[^'\n]*\bfrom '([^']+)';$/gm;
const PACKAGE_NAME_PATTERN = /^(?:@[^/]+\/)?[^/]+/;

/**
 * A module, the modules it imports at any depth, and the manifest of each package among them.
 * @param {string} file
 * @param {Set<string>} found
 */
function collectCode(file, found) {
  if (found.has(file)) return;
  found.add(file);
  for (const [, specifier] of readText(file).matchAll(IMPORT_PATTERN)) {
    if (specifier.startsWith('.')) {
      collectCode(path.join(path.dirname(file), specifier), found);
    } else if (!specifier.startsWith('node:')) {
      found.add(`node_modules/${specifier.match(PACKAGE_NAME_PATTERN)?.[0]}/package.json`);
    }
  }
}

/** @param {string} input */
function filesOf(input) {
  const status = fs.statSync(projectPath(input), { throwIfNoEntry: false });
  return status?.isFile() ? [input] : listFiles(input);
}

/**
 * The digest of everything a step's result depends on. It covers contents and relative paths, never times,
 * so a built folder stays valid when it is copied to another checkout.
 * @param {string} stepFile
 * @param {string[]} inputs
 * @param {unknown} neededOutputs
 */
export function stepDigest(stepFile, inputs, neededOutputs) {
  const files = new Set();
  collectCode(stepFile, files);
  for (const file of inputs.flatMap(filesOf)) files.add(file);
  const contents = [...files].sort().map((file) => [file, sha256(readBytes(file))]);
  return sha256(JSON.stringify([contents, neededOutputs]));
}
