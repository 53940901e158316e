import { createHash } from 'node:crypto';

/** @import { Site } from './site.js' */

const BUILD_ID_DIGITS = 16;

/**
 * Fills the page's template with a reference to each style sheet and script. The engine refuses one whose
 * bytes do not match its integrity value.
 * @param {string} template
 * @param {Site} site
 * @param {{ stylesheets: string[], scripts: string[], fonts?: string[] }} loadOrder `fonts` are asked for at
 *   once, after the scripts: otherwise the engine asks for a font only when it lays out text in it
 */
export function indexPage(template, site, { stylesheets, scripts, fonts = [] }) {
  /** @param {string} name */
  const integrity = (name) => `sha256-${createHash('sha256').update(site.get(name)).digest('base64')}`;
  const buildId = createHash('sha256')
    .update([...stylesheets, ...scripts].map(integrity).join())
    .digest('hex')
    .slice(0, BUILD_ID_DIGITS);

  /** @param {string} name */
  const reference = (name) => `"${name}?__lumaquill_build=${buildId}" integrity="${integrity(name)}"`;
  const links = stylesheets.map((name) => `<link rel="stylesheet" href=${reference(name)} />`);
  const tags = scripts.map((name) => `<script src=${reference(name)}></script>`);
  // A font is fetched in CORS mode, and a preload serves it only when it was fetched in that mode too.
  const preloads = fonts.map((name) => `<link rel="preload" href="/${name}" as="font" crossorigin />`);
  return template
    .replace('<!-- stylesheets -->', links.join('\n    '))
    .replace('<!-- scripts -->', [...tags, ...preloads].join('\n    '));
}
