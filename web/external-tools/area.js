import { copyText } from '../lib/clipboard.js';
import { warn } from '../lib/errors.js';
import { DESKTOP_SYSTEM, invoke, isDesktopClient, listen } from '../lib/host.js';

const RPC_LIMIT_MS = 20_000;

/** @param {App} app */
export function installExternalTools(app) {
  /** @type {ArticleAccess['openArticle']} Fails if `isActive` has stopped holding once the list is read. */
  async function openExternalArticle(articleId, isActive) {
    await app.articles.changed.settle();
    if (!isActive()) throw new Error('授权已失效');
    app.articles.open(articleId);
  }

  /** @type {ArticleAccess} */
  const articles = { createArticleService: app.articles.createService, openArticle: openExternalArticle };
  installLocalTools(app, articles);
  installRemoteTools(app, articles);
}

/** @param {string} text */
async function copyExternalToolText(text) {
  if (!(await copyText(text))) throw new Error('复制失败，请重试');
}

/**
 * @param {App} app
 * @param {ArticleAccess} articles
 */
function installLocalTools(app, articles) {
  const tools = LumaquillExternalTools.create({
    ...articles,
    supported: isDesktopClient(),
    root: app.root,
    invoke,
    listen,
    getIdentity: app.articles.toolIdentity,
    getRoute: () => app.state.route,
    notify: app.toast,
    copyText: copyExternalToolText,
  });
  app.screens.add('local-external-tools', tools.render);
  app.dispatch.click.add('external-tools', tools.handleClick);
  app.dispatch.change.add('external-tools', tools.handleChange);
  app.on.started.add(tools.start);
  app.on.beforeRender.add(() => tools.syncAccount().catch(warn('The host did not take the account')));
  app.on.accountReset.add(tools.reset);
}

/**
 * @param {App} app
 * @param {ArticleAccess} articles
 */
function installRemoteTools(app, articles) {
  const shared = {
    crypto,
    endpoint: LUMAQUILL_SUPABASE.remoteMcpUrl,
    getIdentity: app.articles.toolIdentity,
  };

  /** @type {import('./remote/controller.js').Rpc} */
  async function rpc(name, body, sessionIdentity) {
    const timeLimit = new AbortController();
    const timer = setTimeout(() => timeLimit.abort(), RPC_LIMIT_MS);
    try {
      return await app.cloud.membershipRpc(name, body, { sessionIdentity, signal: timeLimit.signal });
    } finally {
      clearTimeout(timer);
    }
  }

  const bridge = LumaquillArticleBridge.create({
    ...shared,
    ...articles,
    storage: sessionStorage,
    deviceName: `${DESKTOP_SYSTEM} 澜羽`,
    getAccessToken: () => app.cloud.session?.access_token,
    listKeys: (identity) => rpc('list_external_api_keys', {}, identity),
  });
  app.on.started.add(bridge.start);
  app.on.beforeRender.add(() => bridge.syncAccount());
  app.on.accountReset.add(bridge.reset);

  const tools = LumaquillRemoteTools.create({
    ...shared,
    root: app.root,
    getRoute: () => app.state.route,
    rpc,
    copyText: copyExternalToolText,
    notify: app.toast,
    onKeysChanged: bridge.setAuthorizedKeys,
  });
  app.screens.add('external-tools', () => tools.render());
  app.dispatch.click.add('remote-tools', tools.handleClick);
  app.dispatch.submit.add('remote-tools', tools.handleSubmit);
  app.on.beforeRender.add(tools.leave);
  app.on.accountReset.add(tools.reset);
}
