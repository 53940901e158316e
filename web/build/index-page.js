import { createHash } from 'node:crypto';

/** @import { Site } from './site.js' */

const BUILD_ID_DIGITS = 16;

/**
 * Fills the page's template with a reference to each style sheet and script. The engine refuses one whose
 * bytes do not match its integrity value.
 * @param {string} template
 * @param {Site} site
 * @param {{ stylesheets: string[], scripts: string[] }} loadOrder
 */
export function indexPage(template, site, { stylesheets, scripts }) {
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
  return template
    .replace('<!-- stylesheets -->', links.join('\n    '))
    .replace('<!-- scripts -->', tags.join('\n    '));
}
