// Leads to the account's own forms. Passwords and deletions are always left to the person.

import { findAll } from '../../lib/dom.js';
import { isKnownRoute, roleCanOpenRoute } from '../../app/routes/table.js';
import { isAdmin } from '../../lib/roles.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { waitFor } from './waiting.js';

/** @import { GuardedAction } from '../guard.js' */

const FOR_THE_LEARNER = '已打开本人验证表单，请完成输入；尚未修改或注销账号。';

/** The account's pages that an action only opens. */
const PAGES = {
  profile: 'account-profile',
  role: 'people',
  assignment: 'people',
  local_ai: 'local-ai-config',
  ai_config: 'admin-ai-config',
};

/** @type {(selector: string, missing: string) => HTMLElement} */
function shown(selector, missing) {
  const [element] = findAll(document.body, selector);
  if (!element) throw failure('ASSISTANT_ACCOUNT_ACTION_UNCONFIRMED', missing);
  return element;
}

/** @param {App} app */
export function accountActions(app) {
  /** @type {Record<string, GuardedAction | undefined>} */
  const actions = {
    sign_out() {
      app.navigateTo('account-profile');
      shown('[data-action="logout"]', '退出登录入口未打开').click();
      if (app.getProfile() || app.cloud.sessionUserId())
        throw failure('ASSISTANT_ACCOUNT_ACTION_UNCONFIRMED', '退出登录尚未确认');
      return { performed: true, verified: true };
    },

    change_email() {
      app.navigateTo('account-profile');
      shown('[data-action="edit-email"]', '邮箱验证表单未打开').click();
      shown('#emailChangeForm', '邮箱验证表单未打开');
      return needsInput(FOR_THE_LEARNER);
    },

    change_password() {
      app.navigateTo('account-profile');
      const field = shown('#passwordForm input[type="password"]', '修改密码表单未打开');
      field.scrollIntoView({ block: 'center' });
      field.focus();
      return needsInput(FOR_THE_LEARNER);
    },

    delete_self() {
      app.account.accountControls()?.showSecurity();
      shown('#accountDialog [data-account-action="delete"]', '注销验证入口未打开').click();
      shown('#accountDialog form', '注销验证表单未打开');
      return needsInput(FOR_THE_LEARNER);
    },

    async deleteAccount({ userId }, work) {
      if (!isAdmin(app.getProfile())) throw failure('ASSISTANT_ROLE_DENIED', '仅管理员可管理账号');
      app.state.ui.studentId = userId;
      app.navigateTo('student-detail');
      const entry = '[data-action="admin-delete-account"]';
      await waitFor(work, () => document.querySelector(`${entry}, #content [role="alert"]`));
      shown(entry, '账号注销入口尚未准备好').click();
      await waitFor(work, () => document.querySelector('#adminAccountDeleteForm'));
      shown('#adminAccountDeleteForm', '管理员注销验证表单未打开');
      return needsInput('请在已打开的账号注销窗口完成管理员身份验证。');
    },
  };

  for (const [name, route] of Object.entries(PAGES)) {
    actions[name] = () => {
      if (!isKnownRoute(route) || !roleCanOpenRoute(route, app.getProfile()))
        throw failure('ASSISTANT_ROLE_DENIED', '当前账号没有此操作权限');
      app.navigateTo(route);
      const opened = app.state.route === route;
      return { opened, verified: opened, goalCompleted: opened, route };
    };
  }

  /** @type {GuardedAction} */
  function accountAction(args, work) {
    const action = Object.hasOwn(actions, args.action) ? actions[args.action] : undefined;
    if (!action) throw failure('ASSISTANT_ROLE_DENIED', '当前账号没有此操作权限');
    return action(args, work);
  }

  return { accountAction };
}
