import { normalizeFontLevel, normalizeThemeKey } from '../lib/settings.js';

/** The tokens of each are in ui/styles/themes.css. */
export const THEMES = {
  'clear-blue': { name: '云蓝初晴', description: '清透天蓝与柔和云光', barColor: '#eef7ff' },
  'cherry-pink': { name: '桃雾如锦', description: '轻盈桃粉与暖白晨光', barColor: '#fff3f5' },
  'mist-purple': { name: '雾紫流光', description: '柔和雾紫与清透流光', barColor: '#f6f2ff' },
  'apricot-dawn': { name: '杏暖晨曦', description: '温柔杏橙与晨曦金光', barColor: '#fff6ed' },
  'night-study': { name: '星海夜航', description: '深蓝星海与安静夜光', barColor: '#111827' },
  'paper-green': { name: '薄荷听风', description: '清新薄荷与轻柔风色', barColor: '#effbf6' },
};

export const TEXT_SIZES = [
  { level: 1, label: '小', scale: 0.7 },
  { level: 2, label: '标准', scale: 1 },
  { level: 3, label: '大', scale: 1.2 },
];

/** @param {unknown} key */
export function themeOf(key) {
  return THEMES[normalizeThemeKey(key)];
}

/** @param {unknown} level */
export function textSizeOf(level) {
  return TEXT_SIZES[normalizeFontLevel(level) - 1];
}

/** @param {unknown} key */
export function applyAppTheme(key) {
  document.documentElement.dataset.theme = normalizeThemeKey(key);
  document.querySelector('meta[name="theme-color"]')?.setAttribute('content', themeOf(key).barColor);
}

/** @param {unknown} level */
export function applyGlobalTextScale(level) {
  const size = textSizeOf(level);
  document.documentElement.dataset.textLevel = String(size.level);
  document.documentElement.style.setProperty('--text-scale', String(size.scale));
}
