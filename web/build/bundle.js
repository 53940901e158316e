import path from 'node:path';
import { build } from 'esbuild';

/** The oldest web engine the host is built with. */
const ENGINE = 'chrome102';

/** Stateless modules, which every script of the page would otherwise carry a copy of. */
const SHARED_FOLDERS = ['web/lib', 'web/ui'].map((folder) => path.resolve(folder));

/** The global under which the page's scripts find the shared modules, by their path under web/. */
export const SHARED_GLOBAL = 'LumaquillShared';

/**
 * Turns one source and what it imports into one classic script or one style sheet.
 * @param {string} source
 * @param {string} [global] the name to publish the source's exports under
 * @param {SharedModules} [shared] the page's shared modules: the script takes them from their global, and
 *   they are noted there, instead of bundling a copy
 */
export async function bundle(source, global, shared) {
  const { outputFiles } = await build({
    ...(global ? { stdin: publisher(source, global) } : { entryPoints: [source] }),
    ...OPTIONS,
    // An address on the app origin is served, not bundled.
    plugins: [servedAddresses, ...(shared ? [shared.plugin] : [])],
  });
  return contentsOf(outputFiles);
}

/** @type {import('esbuild').BuildOptions} */
const OPTIONS = {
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
  logLevel: 'warning',
};

/**
 * The modules of web/lib and web/ui that the page's scripts import, loaded once in a script of their own.
 * Each script that imports one reads its exports from the global, as they were when the shared script ran.
 */
export class SharedModules {
  /** @type {Set<string>} paths under web/, such as `lib/html.js` */
  #used = new Set();
  /** @type {Map<string, Promise<string[]>>} */
  #exports = new Map();

  /** @type {import('esbuild').Plugin} */
  plugin = {
    name: 'shared-modules',
    setup: (plugin) => {
      plugin.onResolve({ filter: /^\.\.?\/.*\.js$/ }, ({ path: specifier, resolveDir }) => {
        const file = path.resolve(resolveDir, specifier);
        if (!SHARED_FOLDERS.some((folder) => path.dirname(file) === folder)) return null;
        return { path: path.relative(path.resolve('web'), file), namespace: 'shared-module' };
      });
      plugin.onLoad({ filter: /./, namespace: 'shared-module' }, async ({ path: name }) => {
        this.#used.add(name);
        const names = await this.#exportsOf(name);
        const module = `globalThis.${SHARED_GLOBAL}[${JSON.stringify(name)}]`;
        const named = names.filter((each) => each !== 'default');
        const lines = [`const module = ${module};`];
        if (named.length) lines.push(`export const { ${named.join(', ')} } = module;`);
        if (names.includes('default')) lines.push('export default module.default;');
        return { contents: lines.join('\n'), loader: 'js' };
      });
    },
  };

  /** @param {string} name */
  #exportsOf(name) {
    if (!this.#exports.has(name)) {
      const exportsOf = build({
        entryPoints: [`web/${name}`],
        format: 'esm',
        write: false,
        metafile: true,
        logLevel: 'warning',
      }).then(({ metafile }) => Object.values(metafile.outputs)[0].exports);
      this.#exports.set(name, exportsOf);
    }
    return /** @type {Promise<string[]>} */ (this.#exports.get(name));
  }

  /** The script that publishes the modules used so far; build it after the scripts that use them. */
  async script() {
    const names = [...this.#used].sort();
    const imports = names.map((name, index) => `import * as module${index} from './${name}';`);
    const entries = names.map((name, index) => `${JSON.stringify(name)}: module${index}`);
    const contents = `${imports.join('\n')}
      globalThis.${SHARED_GLOBAL} = Object.freeze({ ${entries.join(', ')} });`;
    const { outputFiles } = await build({
      stdin: { contents, resolveDir: path.resolve('web') },
      ...OPTIONS,
      plugins: [servedAddresses],
    });
    return contentsOf(outputFiles);
  }
}

/** @param {import('esbuild').OutputFile[] | undefined} outputFiles */
function contentsOf(outputFiles) {
  if (!outputFiles?.length) throw new Error('esbuild wrote nothing');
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
