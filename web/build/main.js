// Builds the served front end, build/pwa, from web/, the content build and the npm packages.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { ON_DEMAND, SCRIPTS, SHARED_MODULES, STYLESHEETS, VENDOR_FILES } from '../page-manifest.js';
import { bundle, SharedModules } from './bundle.js';
import { addFonts } from './fonts.js';
import { indexPage } from './index-page.js';
import { addLicenses } from './licenses.js';
import { addPictures } from './pictures.js';
import { Site } from './site.js';

const site = new Site();
// Workers and worklets have no page globals, so they keep their own copies.
const shared = new SharedModules();

const firstScreenFonts = addFonts(site);
await Promise.all([
  ...SCRIPTS.map(async ({ name, source, global }) => {
    if (source) site.add(name, await bundle(`web/${source}`, global, shared));
  }),
  ...[...STYLESHEETS, ...ON_DEMAND].map(async ({ name, source, global }) => {
    if (source) site.add(name, await bundle(`web/${source}`, global));
  }),
  ...Object.entries(VENDOR_FILES).map(([name, source]) => site.copy(name, `node_modules/${source}`)),
  firstScreenFonts,
  addPictures(site),
  addLicenses(site),
  existsSync('build/content/pwa') && site.copy('.', 'build/content/pwa'),
]);

site.add(SHARED_MODULES, await shared.script());
site.add(
  'index.html',
  indexPage(await readFile('web/index.html', 'utf8'), site, {
    stylesheets: STYLESHEETS.map(({ name }) => name),
    scripts: SCRIPTS.map(({ name }) => name),
    fonts: await firstScreenFonts,
  }),
);

await site.writeTo('build/pwa');
