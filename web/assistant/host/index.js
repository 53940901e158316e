// The app host: the named actions through which the assistant works on the live page.

import { normalizedProfileRole } from '../../lib/roles.js';
import { failure } from '../failure.js';

/**
 * @typedef {object} HostServices
 * @property {(route: string) => boolean} canOpenRoute
 *
 * @typedef {HostServices & Pick<App, 'getState' | 'getProfile' | 'isSessionIdentityCurrent' | 'navigateTo'>} HostOptions
 */

/** @param {HostOptions} options */
export function create({ getState, getProfile, isSessionIdentityCurrent, canOpenRoute, navigateTo }) {
  /** @param {ToolContext} context */
  function guard({ signal, identity, isCurrent }) {
    const isOwner = identity?.userId === getProfile()?.id && isSessionIdentityCurrent(identity);
    if (signal.aborted || !isOwner || !isCurrent()) {
      throw failure('ASSISTANT_STALE_ACCOUNT', '账号或任务已变化，请重新操作');
    }
  }

  /** @type {AssistantAction} */
  function navigate({ route }, context) {
    guard(context);
    if (!canOpenRoute(route)) throw failure('ASSISTANT_ROUTE_DENIED', '当前账号不能打开此页面');
    navigateTo(route);
    const opened = getState().route === route;
    return { opened, verified: opened, goalCompleted: opened, route: getState().route };
  }

  function getContext() {
    const { route, settings } = getState();
    return {
      route,
      platform: 'windows',
      account: { id: getProfile()?.id, role: normalizedProfileRole(getProfile()) },
      dailyNew: settings.dailyNew,
      availableArticleDevice: 'current',
      articlesStayOnDevice: true,
    };
  }

  return { actions: { navigate }, guard, getContext };
}
