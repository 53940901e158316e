import { createElement, html, markupText, paint } from '../lib/html.js';
import { nicknameOf, normalizedProfileRole, roleLabels } from '../lib/roles.js';
import { ANONYMOUS_NAME } from '../ui/avatar.js';
import { appIcon, avatarMarkup, button, cluster, listGroup, page } from '../ui/index.js';

/** @import { Profile } from '../backend/client/index.js' */
/** @import { Content } from '../lib/html.js' */

/** Two columns of groups of entries. */
const COLUMNS = /** @type {const} */ ([
  [
    { title: '学习与内容', entries: ['vocabulary-test', 'favorites', 'my-notes'] },
    {
      title: '学习偏好',
      entries: [
        'daily-new',
        'extra-batch',
        'accent',
        'review-history',
        'review-backlog',
        'exclude-mastered',
        'study-reminder',
      ],
    },
  ],
  [
    { title: '界面与设备', entries: ['display-settings', 'local-ai-config', 'external-tools', 'install'] },
    {
      title: '帮助与反馈',
      entries: [
        'account-security',
        'export-records',
        'usage-guide',
        'my-feedback',
        'check-update',
        'about-app',
      ],
    },
    { title: '管理员', entries: ['admin-ai-config', 'dictation-export-policy'] },
  ],
]);

/** @typedef {(typeof COLUMNS)[number][number]['entries'][number]} EntryName */

/**
 * The "me" page: the account card over an ordered list of named entries, which the areas fill.
 * @param {App} app
 */
export function createMePage(app) {
  /** @type {Map<EntryName, () => Content>} */
  const entries = new Map();
  let paintedSignature = '';

  const me = {
    /** @type {(() => string) | null} Set by synchronisation: the text of the line under the account. */
    syncStatusLabel: null,

    /**
     * @param {EntryName} name
     * @param {() => Content} row a `listRow`, or nothing while the entry does not apply
     */
    fill: (name, row) => void entries.set(name, row),

    /** After a control has changed its own row: the page needs no repaint for that. */
    markUpToDate: () => void (paintedSignature = signature()),

    /** Brings the synchronisation line and the backlog count up to date, if the page is showing. */
    updateLiveParts() {
      const line = app.root.querySelector('#syncStatus');
      const label = me.syncStatusLabel?.() ?? '';
      // A failed run loses nothing: what it would have sent waits on this device for the next one.
      line?.replaceChildren(app.state.ui.syncStatus === 'error' ? `${label} · 记录已保存在本机` : label);
      line?.setAttribute('data-state', app.state.ui.syncStatus);
      const backlog = app.root.querySelector('.me-columns [data-route="review-backlog"]');
      backlog?.replaceChildren(...createElement(html`${entries.get('review-backlog')?.()}`).childNodes);
    },
  };

  /** @param {EntryName} [omitted] */
  function markup(omitted) {
    const profile = app.getProfile();
    const columns = COLUMNS.map((groups) => {
      const lists = groups.map(({ title, entries: names }) => {
        const rows = names.map((name) => name !== omitted && entries.get(name)?.()).filter(Boolean);
        return rows.length > 0 && listGroup({ title }, rows);
      });
      return html`<div class="stack">${lists}</div>`;
    });
    return page(
      {},
      html`<h1 class="visually-hidden">我的</h1>`,
      profile ? accountCard(profile, Boolean(me.syncStatusLabel)) : guestCard(),
      html`<div class="columns me-columns">${columns}</div>`,
      footer(Boolean(profile)),
    );
  }

  /** Everything the page shows but its live parts. */
  const signature = () => markupText(markup('review-backlog'));

  function render() {
    me.markUpToDate();
    paint(app.root, markup());
    me.updateLiveParts();
  }

  // A background refresh that changed nothing must not take away what the learner is typing.
  function refresh() {
    me.updateLiveParts();
    return paintedSignature === signature();
  }

  app.screens.add('me', render, { refresh });
  app.on.syncStatusChanged.add(me.updateLiveParts);
  return me;
}

/**
 * @param {Profile} profile
 * @param {boolean} hasSyncLine
 */
function accountCard(profile, hasSyncLine) {
  const role = button(roleLabels[normalizedProfileRole(profile)], {
    size: 'small',
    icon: 'account',
    action: 'account-identity',
    attrs: { 'aria-label': '查看身份', title: '查看身份' },
  });
  return html`<section class="card me-account">
    <button type="button" class="me-identity" data-route="account-profile" title="账户资料">
      ${avatarMarkup(profile)}
      <span class="me-name">
        <strong class="truncate">${nicknameOf(profile) || ANONYMOUS_NAME}</strong>
        <span class="truncate">${profile.email}</span>
      </span>
      ${appIcon('chevron-right')}
    </button>
    <div class="me-status">${role}${hasSyncLine && html`<span id="syncStatus" role="status"></span>`}</div>
  </section>`;
}

function guestCard() {
  return html`<section class="card me-account">
    <div class="me-identity">
      <span class="avatar">${appIcon('user')}</span>
      <span class="me-name"><strong>游客模式</strong><span>登录后可以学习并保存记录</span></span>
    </div>
    ${cluster(button('创建账号', { action: 'register' }), button('登录', { variant: 'primary', action: 'login' }))}
  </section>`;
}

/** @param {boolean} signedIn */
function footer(signedIn) {
  const [label, action] = signedIn ? ['退出登录', 'logout'] : ['退出游客模式', 'leave-guest'];
  return html`<footer class="me-footer">
    ${button(label, { icon: 'logout', action })}<span class="muted small">澜羽 Lumaquill</span>
  </footer>`;
}
