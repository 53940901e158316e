import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { THEME_KEYS } from '../../../web/lib/settings.js';

const LEGIBLE_CONTRAST = 4.5;
const GROUNDS = ['bg', 'surface', 'surface-2', 'surface-3'];
const TEXT_ON_GROUND = [
  ...['ink', 'ink-2', 'ink-3', 'brand'].flatMap((ink) => GROUNDS.map((ground) => [ink, ground])),
  ...['brand', 'success', 'warning', 'danger'].map((tone) => [tone, `${tone}-soft`]),
  ['action-ink', 'action'],
  ['action-ink', 'action-hover'],
  ['surface', 'danger'],
  ['hero-ink', 'hero-1'],
  ['hero-ink', 'hero-2'],
];

const rules = readFileSync('web/ui/styles/themes.css', 'utf8').split('}');

/** @param {string} theme */
function coloursOf(theme) {
  const applied = rules.filter((rule) => rule.includes('[data-theme]') || rule.includes(`'${theme}'`));
  return Object.fromEntries(
    [...applied.join('').matchAll(/--([\w-]+): #(\w{6})/g)].map((match) => match.slice(1)),
  );
}

/** @param {string} hex */
function luminance(hex) {
  const [red, green, blue] = [...Buffer.from(hex, 'hex')]
    .map((byte) => byte / 255)
    .map((value) => (value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4));
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

for (const theme of THEME_KEYS) {
  test(`text is legible on its ground in ${theme}`, () => {
    const colours = coloursOf(theme);
    const faint = TEXT_ON_GROUND.filter((pair) => {
      const [one, other] = pair.map((token) => luminance(colours[token]) + 0.05);
      return Math.max(one / other, other / one) < LEGIBLE_CONTRAST;
    });
    assert.deepEqual(faint, []);
  });
}
