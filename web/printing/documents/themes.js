import { normalizeThemeKey } from '../../lib/settings.js';

/** Paper is white in every theme, so these are not the screen's tokens. */
const PRINT_THEMES = {
  'clear-blue': colours('#3973a6', '#2e689d', '#dceeff', '#eef7ff', '#d4e6f5'),
  'paper-green': colours('#388060', '#2f7052', '#d9f1e3', '#effbf6', '#cfe7da'),
  'mist-purple': colours('#6f55ad', '#60489b', '#e9e0fb', '#f6f2ff', '#dfd6f2'),
  'cherry-pink': colours('#b0506c', '#96435e', '#f7dce4', '#fff3f5', '#f0d6dd'),
  'apricot-dawn': colours('#ae5d38', '#9d4d2d', '#fde3d0', '#fff6ed', '#f2d8c3'),
  'night-study': colours('#80a9eb', '#315fba', '#e8effa', '#f4f7fc', '#b9c9e5'),
};

/** @param {unknown} themeKey */
export function printTheme(themeKey) {
  return PRINT_THEMES[normalizeThemeKey(themeKey)];
}

/**
 * @param {string} primary
 * @param {string} dark
 * @param {string} soft
 * @param {string} faint
 * @param {string} border
 */
function colours(primary, dark, soft, faint, border) {
  return { primary, dark, soft, faint, border };
}
