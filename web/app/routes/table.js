import {
  canConfigureLocalAi,
  canManageTeacherContent,
  hasTeachingWorkspace,
  isAdmin,
} from '../../lib/roles.js';

/**
 * @typedef {object} RouteRule
 * @property {boolean} [main] a tab of the navigation; entering one forgets the way back
 * @property {string} [parent] where Back leads when nothing better is known
 * @property {boolean | 'preview'} [guest] open in guest mode; 'preview' only while it shows one item read-only
 * @property {(profile: import('../../lib/roles.js').RoleHolder) => boolean} [role] when not every role may
 * @property {boolean} [student] shows the student in `state.ui.studentId`
 */

/** @satisfies {Record<string, RouteRule>} */
const RULES = {
  home: { main: true, guest: true },
  books: { main: true, guest: true },
  'word-coaching': { main: true, role: canManageTeacherContent },
  'vocabulary-program': { main: true, guest: true, role: canManageTeacherContent },
  stats: { main: true, guest: true },
  people: { main: true, role: hasTeachingWorkspace },
  me: { main: true, guest: true },

  study: { guest: 'preview' },
  'review-backlog': { parent: 'home', guest: true },
  'weak-words': { parent: 'home', guest: true, student: true },
  quick: { parent: 'books', guest: true },
  'user-wordbook': { parent: 'books' },
  confusion: { parent: 'home', guest: true },
  listening: { parent: 'home', guest: true },
  'audio-dictation': { parent: 'home', guest: true },

  export: { parent: 'me', guest: true },
  'dictation-answer': { parent: 'home' },
  'teacher-dictations': { parent: 'people', role: canManageTeacherContent },
  'student-detail': { parent: 'people', role: canManageTeacherContent, student: true },
  'learning-records': { parent: 'student-detail', student: true },
  reports: { parent: 'student-detail', student: true },
  'weekly-report': { parent: 'student-detail', student: true },
  diagnosis: { parent: 'stats' },

  'my-feedback': { parent: 'me' },
  'word-corrections': { parent: 'people', role: isAdmin },
  favorites: { parent: 'me', guest: true },
  'favorite-wordbook': { parent: 'favorites' },
  'my-notes': { parent: 'me' },
  'common-appendices': { parent: 'home', guest: true },
  'common-appendix-detail': { parent: 'common-appendices', guest: true },

  'grammar-learning': { parent: 'home', guest: true },
  'grammar-learning-detail': { parent: 'grammar-learning' },
  'grammar-learning-practice': { parent: 'grammar-learning-detail' },
  'knowledge-class': { parent: 'me', guest: true },
  'knowledge-class-detail': { parent: 'knowledge-class', guest: true },
  'knowledge-class-item': { parent: 'knowledge-class-detail' },
  'knowledge-class-quiz': { parent: 'knowledge-class-item' },
  'knowledge-class-mixed-quiz': { parent: 'knowledge-class-detail' },
  'vocabulary-size': { parent: 'me', guest: true },
  'vocabulary-test-run': { parent: 'vocabulary-size' },
  'vocabulary-test-result': { parent: 'vocabulary-size' },

  'article-library': { parent: 'favorites', guest: true },
  'article-detail': { parent: 'article-library' },
  'ai-story': { parent: 'home', guest: true },
  'external-tools': { parent: 'me', guest: true },
  'local-external-tools': { parent: 'external-tools', guest: true },
  'ai-assistant': { parent: 'home' },
  'local-ai-config': { parent: 'me', role: canConfigureLocalAi },
  'admin-ai-config': { parent: 'me', role: isAdmin },
  'dictation-export-policy': { parent: 'me', role: isAdmin },

  'account-profile': { parent: 'me' },
  'display-settings': { parent: 'me', guest: true },
  'theme-settings': { parent: 'display-settings', guest: true },
  'study-reminder': { parent: 'me', guest: true },
  'usage-guide': { parent: 'me', guest: true },
  'about-app': { parent: 'me', guest: true },
  'open-source-licenses': { parent: 'about-app', guest: true },
};

/** @typedef {keyof typeof RULES} Route */

export const ROUTES = Object.keys(RULES);
export const MAX_ROUTE_STACK = 40;

/**
 * @param {unknown} route
 * @returns {route is Route}
 */
export function isKnownRoute(route) {
  return typeof route === 'string' && Object.hasOwn(RULES, route);
}

/**
 * @param {string} route
 * @returns {RouteRule}
 */
export function ruleOf(route) {
  return isKnownRoute(route) ? RULES[route] : {};
}

/**
 * @param {string} route
 * @param {Pick<AppState, 'study'>} state
 */
export function isOpenToGuests(route, { study }) {
  const { guest } = ruleOf(route);
  return guest === 'preview' ? study.previewOnly : Boolean(guest);
}

/**
 * @param {string} route
 * @param {import('../../lib/roles.js').RoleHolder} profile
 */
export function roleCanOpenRoute(route, profile) {
  return ruleOf(route).role?.(profile) ?? true;
}
