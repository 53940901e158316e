import { delegate } from '../lib/delegate.js';
import { html, paint } from '../lib/html.js';
import { DEFAULT_THEME_KEY, normalizeFontLevel, normalizeThemeKey, THEME_KEYS } from '../lib/settings.js';
import { actionRow, appIcon, button, card, listGroup, listRow, page, segmented } from '../ui/index.js';
import { applyAppTheme, applyGlobalTextScale, TEXT_SIZES, textSizeOf, themeOf } from './themes.js';

const THEME_VERSION = 1;

/**
 * The text size, and the theme page with its preview.
 * @param {Pick<App, 'getState' | 'root' | 'saveSettings' | 'navigateTo' | 'goBack' | 'toast' | 'render'>} options
 */
export function create({ getState, root, saveSettings, navigateTo, goBack, toast, render }) {
  /** @type {string | null} Applied to the page but not saved; only while the theme page is open. */
  let previewed = null;

  function renderTheme() {
    previewed ??= normalizeThemeKey(getState().settings.themeKey);
    applyAppTheme(previewed);
    paint(root, themePage(previewed));
  }

  /** @param {unknown} level */
  function chooseTextSize(level) {
    getState().settings.studyFontLevel = normalizeFontLevel(level);
    saveSettings();
    applyGlobalTextScale(level);
    render();
  }

  /** @param {unknown} key */
  function preview(key) {
    previewed = normalizeThemeKey(key);
    render();
  }

  function saveTheme() {
    const themeKey = normalizeThemeKey(previewed);
    Object.assign(getState().settings, { themeKey, themeVersion: THEME_VERSION });
    cancelPreview();
    saveSettings();
    toast(`已应用${themeOf(themeKey).name}`);
    // Going back, rather than forward to the same page, keeps the theme page out of the way back.
    if (getState().ui.routeStack.at(-1) === 'display-settings') goBack('ui');
    else navigateTo('display-settings', { recordParent: false });
  }

  function cancelPreview() {
    previewed = null;
    applyAppTheme(getState().settings.themeKey);
  }

  return Object.freeze({
    renderDisplay: () => paint(root, displayPage(getState().settings)),
    renderTheme,
    cancelPreview,
    isPreviewing: () => previewed !== null,
    reset: () => void (previewed = null),
    handleClick: delegate({
      '[data-font-level]': ({ dataset }) => chooseTextSize(dataset.fontLevel),
      '[data-theme-option]': ({ dataset }) => preview(dataset.themeOption),
      '[data-action="reset-theme"]': () => preview(DEFAULT_THEME_KEY),
      '[data-action="save-theme"]': saveTheme,
      '[data-action="cancel-theme"]': () => goBack('ui'),
    }),
  });
}

/** @param {Settings} settings */
function displayPage({ themeKey, studyFontLevel }) {
  const items = TEXT_SIZES.map(({ level, label }) => ({ value: level, label }));
  const current = textSizeOf(studyFontLevel).level;
  return page(
    { title: '显示设置', width: 'narrow' },
    listGroup(
      {},
      listRow({ icon: 'palette', title: '界面皮肤', value: themeOf(themeKey).name, route: 'theme-settings' }),
    ),
    card(
      { title: '全局字号' },
      segmented({ label: '全局字号', attribute: 'data-font-level', items, current, block: true }),
      html`<div class="text-sample" aria-hidden="true">
        <strong>remember</strong><span class="muted">/rɪˈmembər/</span><span>v. 记得；记住</span>
      </div>`,
    ),
  );
}

/** @param {string} previewed */
function themePage(previewed) {
  return page(
    { title: '界面皮肤', subtitle: '选择后可直接预览' },
    html`<div class="theme-options" role="radiogroup" aria-label="界面皮肤">
      ${THEME_KEYS.map((key) => themeOption(key, key === previewed))}
    </div>`,
    actionRow(
      button('取消', { action: 'cancel-theme' }),
      button('保存皮肤', { variant: 'primary', action: 'save-theme' }),
      button('恢复默认', { variant: 'ghost', icon: 'undo', action: 'reset-theme', className: 'theme-reset' }),
    ),
  );
}

/**
 * @param {string} key
 * @param {boolean} chosen
 */
function themeOption(key, chosen) {
  const { name, description } = themeOf(key);
  const attrs = { role: 'radio', 'aria-checked': String(chosen), 'data-theme-option': key };
  return card(
    { clickable: true, className: 'theme-option', attrs },
    html`<span class="theme-miniature" data-theme="${key}" aria-hidden="true">
        <i class="theme-miniature-nav"></i><i class="theme-miniature-hero"></i><i></i><i></i>
      </span>
      <span class="spread">
        <span class="theme-name"><strong>${name}</strong><small class="muted">${description}</small></span>
        <span class="theme-swatches" data-theme="${key}"><i></i><i></i><i></i></span>
      </span>
      ${chosen && html`<span class="theme-check">${appIcon('check')}</span>`}`,
  );
}
