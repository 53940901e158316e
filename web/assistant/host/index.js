// The app host: the named actions through which the assistant works on the live page.

import { normalizedProfileRole } from '../../lib/roles.js';
import { failure } from '../failure.js';
import { beginWork, guardedActions } from '../guard.js';
import { articleActions } from './articles.js';
import { materialActions } from './materials.js';
import { navigationActions } from './navigation.js';
import { pageControlActions } from './page-control.js';
import { storyActions } from './stories.js';
import { translationActions } from './translation.js';

/**
 * @typedef {object} HostOptions
 * @property {App} app
 * @property {ReturnType<typeof LumaquillAssistantAppActions.create>} appActions
 * @property {ReturnType<typeof LumaquillAssistantCapabilities.create>} capabilities
 * @property {(route: string) => boolean} canOpenRoute
 * @property {GenerateContent} generate
 * @property {(attachment: AssistantAttachment, context: ToolContext) => Promise<{ content: string }>} extractMaterial
 * @property {import('../tools/storage.js').ToolStorage} generationStorage
 * @property {typeof LumaquillArticleLibraryUI.translationSource} translationSource
 * @property {typeof LumaquillArticleLibraryUI.translationChunks} translationChunks
 */

const MOST_MEMORIES_PLANNED_WITH = 20;
const LONGEST_FUNCTION_MAP = 14_000;

const staleFailure = () => failure('ASSISTANT_STALE_ACCOUNT', '账号或任务已变化，请重新操作');

/** @param {HostOptions} options */
export function create(options) {
  const { app, capabilities } = options;
  const { getPreferences, ...appActions } = options.appActions;
  /** @param {ToolContext} context */
  const guard = (context) => beginWork(app, context, staleFailure);

  const ownActions = guardedActions(
    {
      getAppFeatures: capabilities.getAppFeatures,
      getSearchLibraryStats: (_, work) => work.settled(capabilities.getSearchLibraryStats(work.options)),
      ...pageControlActions(app),
      ...navigationActions(options),
      ...articleActions(app.articles),
      ...translationActions(options),
      ...storyActions(options),
      ...materialActions(options),
    },
    guard,
  );

  function currentBook() {
    const own = app.book.ownBook();
    return {
      id: own?.wordbookId ?? app.book.currentBook()?.id ?? null,
      code: app.book.currentBookCode(),
      title: app.book.currentBookTitle(),
      wordbookId: own?.wordbookId ?? null,
      revisionId: own?.revisionId ?? null,
    };
  }

  function getContext() {
    const memories = getPreferences(app.getOwnerId());
    const appFeatures = capabilities.getAppFeatures();
    return {
      route: app.state.route,
      platform: appFeatures.access.platform,
      account: { id: app.getOwnerId(), role: normalizedProfileRole(app.getProfile()) },
      currentBook: currentBook(),
      dailyNew: app.state.settings.dailyNew,
      ...(memories.length > 0 && { memories }),
      appFeatures,
      availableArticleDevice: 'current',
      articlesStayOnDevice: true,
    };
  }

  /** What travels with every planning step: the feature map, followed by the learner's preferences. */
  function getPlanningContext() {
    const { appFeatures, memories = [] } = getContext();
    const lines = memories.slice(0, MOST_MEMORIES_PLANNED_WITH).map(({ content }) => `- ${content}`);
    const preferences = lines.length ? `\n用户已记住偏好：\n${lines.join('\n')}` : '';
    const functionMap = (appFeatures.functionMap + preferences).slice(0, LONGEST_FUNCTION_MAP);
    return { ...appFeatures, functionMap };
  }

  return { actions: { ...ownActions, ...appActions }, guard, getContext, getPlanningContext };
}
