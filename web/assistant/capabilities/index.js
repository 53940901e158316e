// What the app can do for the signed-in account, as the model is told it.

import { normalizedProfileRole } from '../../lib/roles.js';
import { FEATURES } from './features.js';
import { createSearchStatistics } from './search-statistics.js';

export { FEATURES };
export { countsOf } from './search-statistics.js';

const STUDENT_DATA = {
  admin: 'server-authorized-accounts',
  teacher: 'own-and-related-students',
  student: 'self',
  user: 'self',
};

/**
 * @param {Parameters<typeof createSearchStatistics>[0] & {
 *   getProfile: App['getProfile'],
 *   getPlatform: () => string,
 *   canOpenRoute: (route: string) => boolean,
 * }} options
 */
export function create({ getProfile, getPlatform, canOpenRoute, ...search }) {
  function getAppFeatures() {
    const role = normalizedProfileRole(getProfile());
    return {
      functionMap: FEATURES.map(lineOf).join('\n'),
      access: {
        role,
        platform: getPlatform(),
        authenticated: Boolean(getProfile()?.id),
        studentData: STUDENT_DATA[role],
        unavailableRoutes: FEATURES.flatMap(({ routes }) => routes).filter((route) => !canOpenRoute(route)),
      },
    };
  }

  return { getAppFeatures, getSearchLibraryStats: createSearchStatistics(search) };
}

/** @param {(typeof FEATURES)[number]} feature */
function lineOf({ name, routes, tools, rule }) {
  return `${name}${routes.length ? `(${routes.join(',')})` : ''}→${tools.join('/')}${rule ? `；${rule}` : ''}`;
}
