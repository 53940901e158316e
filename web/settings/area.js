import { delegate } from '../lib/delegate.js';
import { paint } from '../lib/html.js';
import { aboutPage, licensesPage, showLicenses } from './about.js';
import { fillPlainEntries } from './me-entries.js';
import { createMePage } from './me-page.js';
import { installPreferences } from './preferences.js';
import { applyAppTheme, applyGlobalTextScale } from './themes.js';
import { installTitleBar } from './title-bar.js';
import { usageGuidePage } from './usage-guide.js';

/** @param {App} app */
export function installSettings(app) {
  installTitleBar(app);
  installDisplaySettings(app);
  app.me = createMePage(app);
  app.preferences = installPreferences(app);
  fillPlainEntries(app);

  // Nothing on these pages comes from the server, and a repaint would fold the guide up again.
  const refresh = () => true;
  app.screens.add('about-app', () => paint(app.root, aboutPage()), { refresh });
  app.screens.add('open-source-licenses', () => paint(app.root, licensesPage()), { refresh });
  app.screens.add('usage-guide', () => paint(app.root, usageGuidePage(app.getProfile())), { refresh });
  app.dispatch.click.add(
    'settings',
    delegate({
      '[data-license-link]': showLicenses,
      '[data-action="export-learning-records"]': (control) => app.exportLearningRecords(control),
    }),
  );
}

/** @param {App} app */
function installDisplaySettings(app) {
  const display = LumaquillDisplaySettings.create(app);
  app.screens.add('display-settings', display.renderDisplay);
  app.screens.add('theme-settings', display.renderTheme);
  app.dispatch.click.add('display-settings', display.handleClick);

  app.on.beforeRender.add(
    () => app.state.route !== 'theme-settings' && display.isPreviewing() && display.cancelPreview(),
  );
  app.on.accountReset.add(display.reset);
  app.on.settingsReplaced.add(() => {
    applyGlobalTextScale(app.state.settings.studyFontLevel);
    if (!display.isPreviewing()) applyAppTheme(app.state.settings.themeKey);
  });
}
