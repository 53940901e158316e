import app from '../../config/app.json' with { type: 'json' };

/** The page carries its own version: the shell's version query is outside the window's capability. */
export const APP_VERSION = app.version;

/**
 * A number that orders version names: "17.4.0" is 17004000.
 * @param {string} name
 */
export function versionCode(name) {
  const [major = 0, minor = 0, patch = 0] = (name.match(/\d+/g) ?? []).map(Number);
  return major * 1_000_000 + minor * 1000 + patch;
}
