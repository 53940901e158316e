import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { launchServices, signUp } from '../support/index.js';
import { launchLearner } from '../collections/steps.js';

const run = promisify(execFile);

export const EXPORT_PDF = '[data-dictation-export="pdf"]';

export const field = (name) => `[data-dictation-field="${name}"]`;

export async function launchTeacher(t) {
  const services = await launchServices(t);
  const teacher = await signUp(services, { role: 'teacher' });
  const student = await signUp(services, { role: 'student', teacher, displayName: '小明' });
  return { app: await launchLearner(t, { services, user: teacher }), services, student };
}

/** The first words of the loaded book. */
export function bookWords(app, count) {
  const read = (length) =>
    LumaquillApp.book
      .words()
      .slice(0, length)
      .map(({ word }) => word);
  return app.page.evaluate(read, count);
}

export async function pageCount(pdf) {
  return Number(/^Pages:\s+(\d+)/m.exec((await run('pdfinfo', [pdf])).stdout)[1]);
}

/** What a scanner reads from a page as another program draws it, or null. */
export async function scanPage(pdf, page) {
  const picture = `${pdf}-${page}`;
  await run('pdftoppm', ['-r', '150', '-f', page, '-l', page, '-singlefile', '-png', pdf, picture]);
  const scanning = run('zbarimg', [
    '--quiet',
    '--raw',
    '--nodbus',
    '-Sdisable',
    '-Sqrcode.enable',
    `${picture}.png`,
  ]);
  return scanning.then(({ stdout }) => stdout.trim(), nothingFound);
}

function nothingFound(error) {
  const NO_CODE_STATUS = 4;
  if (error.code === NO_CODE_STATUS) return null;
  throw error;
}

/** Opens an address as a phone would. Only the port differs from the configured one. */
export async function visit(services, address) {
  const { pathname, search } = new URL(address);
  return (await services.fetch(services.url + pathname + search)).text();
}
