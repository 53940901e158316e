// Target: the content is built from nothing in under two minutes, the same bytes every time, and an unchanged build
// is skipped.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { sha256 } from '../../content/build/digest.js';
import { printFigure } from './support/index.js';

const FULL_BUILD_S = 120;
const UNCHANGED_BUILD_S = 5;
const MIB = 1024 * 1024;

/** @param {string} output */
function build(output) {
  const began = performance.now();
  execFileSync(process.execPath, ['content/build/main.js', output], { stdio: 'ignore' });
  return (performance.now() - began) / 1000;
}

/** Every file under a folder, by its path there, with its digest. @param {string} folder */
function digests(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath, entry.name)))
    .sort()
    .map((file) => `${file} ${sha256(readFileSync(path.join(folder, file)))}`);
}

const scratch = mkdtempSync(path.join(tmpdir(), 'lumaquill-content-'));
try {
  const [first, second] = ['first', 'second'].map((name) => path.join(scratch, name));
  printFigure('a build from nothing', build(first), 's', { atMost: FULL_BUILD_S });
  printFigure('the same build again, from nothing', build(second), 's', { atMost: FULL_BUILD_S });
  printFigure('the build with nothing changed', build(first), 's', { atMost: UNCHANGED_BUILD_S });
  const [a, b] = [digests(first), digests(second)];
  const differing = a.filter((line, at) => line !== b[at]).length + Math.abs(a.length - b.length);
  printFigure(`files that differ between the two, of ${a.length}`, differing, '', { atMost: 0 });

  const release = path.join(first, 'releases/search-packs/v2');
  const manifest = JSON.parse(readFileSync(path.join(release, 'latest.json'), 'utf8'));
  printFigure('the search pack, packed', manifest.compressed_bytes / MIB, 'MiB', { atMost: 16 });
  printFigure('the search pack, unpacked', manifest.uncompressed_bytes / MIB, 'MiB', { atMost: 32 });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
