import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const PROJECT_ROOT = fileURLToPath(new URL('../..', import.meta.url));

/**
 * Files are named relative to the project, so that messages and digests are the same in every checkout.
 * @param {string} file
 */
export function projectPath(file) {
  return path.resolve(PROJECT_ROOT, file);
}
