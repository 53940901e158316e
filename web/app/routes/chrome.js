// The navigation and the toolbar around the content.
import { find, findAll } from '../../lib/dom.js';
import { html, paint } from '../../lib/html.js';
import { canManageTeacherContent, hasTeachingWorkspace, managementNavLabel } from '../../lib/roles.js';
import { appIcon } from '../../ui/icons.js';
import { isOverlayOpen } from './layers.js';
import { ruleOf } from './table.js';

const LOOKUP_MIN_WIDTH_PX = 900;
const OWN_BACK_CONTROLS = [
  '[data-action="navigate-back"]',
  '[data-action="exit-study"]',
  '[data-action="cancel-theme"]',
  '[data-action="back-to-vocabulary-size"]',
  '[data-audio-action="back"]',
].join();

/** @param {App} app */
export function createChrome(app) {
  const frame = find(document, '#app');
  const nav = find(document, '#bottomNav');
  const toolbar = find(document, '#desktopToolbar');
  const backButton = find(document, '#desktopBackButton');
  const searchButton = find(document, '#desktopSearchButton');
  let paintedTabs = '';

  /** @param {string | null} route the tab to light; null, or a route that is no tab, hides the navigation */
  function renderNav(route) {
    nav.hidden = !route || !ruleOf(route).main;
    frame.classList.toggle('has-nav', !nav.hidden);
    if (nav.hidden) return;

    // Repainted only when the tabs change, so that one keeps the keyboard's focus.
    const tabs = tabsFor(app.state.cloudProfile);
    if (paintedTabs !== JSON.stringify(tabs)) paint(nav, tabs.map(tabButton));
    paintedTabs = JSON.stringify(tabs);
    for (const tab of findAll(nav, '[data-route]')) {
      if (tab.dataset.route === route) tab.setAttribute('aria-current', 'page');
      else tab.removeAttribute('aria-current');
    }
  }

  function syncDesktopToolbar() {
    const overlayOpen = isOverlayOpen();
    const usable = !overlayOpen && !app.session.authLoading;
    const signedIn = Boolean(app.state.cloudProfile);
    const needsBack = !ruleOf(app.state.route).main && !app.root.querySelector(OWN_BACK_CONTROLS);

    frame.inert = overlayOpen;
    backButton.hidden = !(usable && (signedIn || app.isGuestMode()) && needsBack);
    searchButton.hidden = !(usable && signedIn && window.innerWidth >= LOOKUP_MIN_WIDTH_PX);
    toolbar.hidden = backButton.hidden && searchButton.hidden;
    app.history.armBrowserBackGuard();
  }

  window.addEventListener('resize', syncDesktopToolbar);
  return { renderNav, syncDesktopToolbar };
}

/** @param {AppState['cloudProfile']} profile */
function tabsFor(profile) {
  return /** @type {const} */ ([
    { route: 'home', icon: 'home', label: '首页', shown: true },
    { route: 'books', icon: 'books', label: '词书', shown: true },
    { route: 'word-coaching', icon: 'program', label: '带背', shown: canManageTeacherContent(profile) },
    { route: 'stats', icon: 'stats', label: '数据', shown: true },
    {
      route: 'people',
      icon: 'management',
      label: managementNavLabel(profile),
      shown: hasTeachingWorkspace(profile),
    },
    { route: 'me', icon: 'user', label: '我的', shown: true },
  ]).filter((tab) => tab.shown);
}

/** @param {ReturnType<typeof tabsFor>[number]} tab */
function tabButton({ route, icon, label }) {
  return html`<button type="button" class="nav-item" data-route="${route}">
    ${appIcon(icon)}<span>${label}</span>
  </button>`;
}
