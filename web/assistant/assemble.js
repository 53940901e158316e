// Puts the assistant together from the page's services: the app host, the tools over it, the engine over them.

import { ROUTES, isKnownRoute, roleCanOpenRoute } from '../app/routes/table.js';
import { confirmToolCall } from './confirmation.js';
import { createGeneration } from './generation.js';
import { followMutation } from './mutations.js';

/** What the model is told this copy of the app runs on. Addresses sent to the services keep their own names. */
const THIS_BUILD = 'linux-desktop';

/** @import { ToolServices } from './tools/types.js' */

/** @param {App} app */
export function assembleAssistant(app) {
  const { cloud, getProfile, isSessionIdentityCurrent } = app;
  /** @param {string} route */
  const canOpenRoute = (route) => isKnownRoute(route) && roleCanOpenRoute(route, getProfile());
  const storage = LumaquillAssistantTools.createStorage();
  const { generate, extractMaterial } = createGeneration({
    cloud,
    recordUsage: (...report) => engine.recordUsage(...report),
    readFile: async (file) => ({
      content: (await LumaquillArticleFileImport.read(file, { limits: app.articles.limits })).text,
    }),
  });

  const capabilities = LumaquillAssistantCapabilities.create({
    getProfile,
    getPlatform: () => THIS_BUILD,
    canOpenRoute,
    getSearchPack: () => LumaquillSearchPack,
    fetch: fetch.bind(globalThis),
    now: Date.now,
  });
  const host = LumaquillAssistantAppHost.create({
    app,
    appActions: LumaquillAssistantAppActions.create({ app, storage: localStorage }),
    capabilities,
    canOpenRoute,
    generate,
    extractMaterial,
    generationStorage: storage,
    translationSource: LumaquillArticleLibraryUI.translationSource,
    translationChunks: LumaquillArticleLibraryUI.translationChunks,
  });

  const tools = LumaquillAssistantTools.create({
    ...toolServices(app),
    actions: host.actions,
    getContext: host.getContext,
    generate,
    storage,
  });

  /** @type {AssistantEngine} */
  const engine = LumaquillAssistant.create({
    getIdentity: app.articles.toolIdentity,
    isIdentityCurrent: isSessionIdentityCurrent,
    tools,
    directReplies: true,
    getAppContext: host.getPlanningContext,
    plan: ({ messages, tools: offered, appContext, operationId, identity, signal }) =>
      cloud.assistantStep(
        { messages, tools: offered, app_context: appContext, operation_id: operationId },
        { sessionIdentity: identity, signal },
      ),
    generateReply: ({ operationId, identity, signal, ...request }) =>
      cloud.assistantGenerate(
        { ...request, operation_id: operationId },
        { sessionIdentity: identity, signal },
      ),
    readReplyMaterial: extractMaterial,
    onChange: () => app.dock.sync(),
  });

  return { engine, tools, host, canOpenRoute };
}

/**
 * @param {App} app
 * @returns {Omit<ToolServices, 'actions' | 'getContext' | 'generate' | 'storage'>}
 */
function toolServices(app) {
  return {
    cloud: app.cloud,
    privateLibrary: app.privateLibrary,
    userWordbooks: LumaquillUserWordbooks,
    routes: ROUTES,
    getIdentity: app.articles.toolIdentity,
    isIdentityCurrent: app.isSessionIdentityCurrent,
    getProfile: app.getProfile,
    getPrompts: () => ({
      simpleWordbook:
        app.state.settings.wordbookPrompt?.trim() || LumaquillUserWordbooks.DEFAULT_WORDBOOK_PROMPT,
      completeWordbook: app.state.settings.completeWordbookPrompt ?? '',
      articleImport: LumaquillArticleLibraryUI.importPrompt(),
    }),
    loadAppendices: () => app.appendices.load(),
    listCourses: app.courses.listCourses,
    lookupLocalPhonetics: async (word) =>
      (await LumaquillSearchPack.search(word)).find(
        (hit) => hit.display_text.toLowerCase() === word.toLowerCase(),
      ),
    deleteWordbook: app.userWordbooks.deleteUserWordbook,
    confirm: confirmToolCall,
    onMutation: (kind, result) => followMutation(app, kind, result),
  };
}
