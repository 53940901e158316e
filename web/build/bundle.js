import path from 'node:path';
import { build } from 'esbuild';

/** The oldest web engine the host is built with. */
const ENGINE = 'chrome102';

/**
 * Turns one source and what it imports into one classic script or one style sheet.
 * @param {string} source
 * @param {string} [global] the name to publish the source's exports under
 */
export async function bundle(source, global) {
  const { outputFiles } = await build({
    ...(global ? { stdin: publisher(source, global) } : { entryPoints: [source] }),
    bundle: true,
    write: false,
    format: 'iife',
    target: ENGINE,
    charset: 'utf8',
    // Names stay, so that a stack trace can be read.
    minifyWhitespace: true,
    minifySyntax: true,
    lineLimit: 200,
    banner: { js: '"use strict";' },
    // An address on the app origin is served, not bundled.
    plugins: [servedAddresses],
    logLevel: 'warning',
  });
  return outputFiles[0].contents;
}

/**
 * @param {string} source
 * @param {string} global
 */
function publisher(source, global) {
  const contents = `
    import * as module from './${path.basename(source)}';
    const api = { ...module };
    globalThis.${global} = api.default ?? Object.freeze(api);`;
  return { contents, resolveDir: path.dirname(source) };
}

/** @type {import('esbuild').Plugin} */
const servedAddresses = {
  name: 'served-addresses',
  setup(plugin) {
    plugin.onResolve({ filter: /^\// }, ({ kind }) => (kind === 'entry-point' ? null : { external: true }));
  },
};
