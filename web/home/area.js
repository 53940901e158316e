import { paint } from '../lib/html.js';
import { nicknameOf } from '../lib/roles.js';
import { loadingState, page } from '../ui/index.js';
import { figuresOf, rememberFrame, usableFrame } from './first-frame.js';
import { homePage } from './view.js';

/** @param {App} app */
export function installHome(app) {
  app.home = { provider: null, cachedFrame: () => usableFrame(app.state) };
  app.startup.hasCachedFrame = () => Boolean(app.home.cachedFrame());
  app.screens.add('home', () => paint(app.root, currentPage(app)));
  installShortcutSorting(app);
}

/** @param {App} app */
function currentPage(app) {
  const figures = app.startup.isPending() ? app.home.cachedFrame() : liveFigures(app);
  if (!figures) {
    return page(
      { title: '学习词书' },
      app.home.provider?.unavailableNotice() ?? loadingState('正在读取词书数据...'),
    );
  }
  const { settings } = app.state;
  return homePage(figures, {
    nickname: nicknameOf(app.getProfile()),
    hour: new Date().getHours(),
    guest: app.isGuestMode(),
    settings,
    shortcuts: LumaquillHomeShortcuts.markup(settings.homeShortcutOrder),
    invitations: app.account.invitations.markup(),
  });
}

/** @param {App} app */
function liveFigures(app) {
  const live = app.home.provider?.figures();
  if (!live) return null;
  const figures = figuresOf(live);
  if (rememberFrame(app.state, figures)) app.saveState();
  return figures;
}

/** @param {App} app */
function installShortcutSorting(app) {
  const sorting = LumaquillHomeShortcuts.install({
    root: app.root,
    getOwnerId: app.getOwnerId,
    getOrder: () => app.state.settings.homeShortcutOrder,
    isActive: () => app.state.route === 'home' && !app.session.authLoading && !app.isGuestMode(),
    saveOrder(order, ownerId) {
      if (ownerId !== app.getOwnerId()) return;
      Object.assign(app.state.settings, { homeShortcutOrder: order, homeShortcutOrderPending: Date.now() });
      app.saveSettings();
    },
  });
  app.on.beforeRender.add(sorting.cancel);
  app.on.accountReset.add(sorting.cancel);
}
