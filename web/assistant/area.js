import { copyText } from '../lib/clipboard.js';
import { randomEventId } from '../lib/ids.js';
import { lazy } from '../lib/values.js';
import { assembleAssistant } from './assemble.js';

/** @param {App} app */
export function installAssistant(app) {
  // Most sessions never need either, so both are made on first use.
  /** @type {ReturnType<typeof assembleAssistant> | undefined} */
  let assistant;
  /** @type {ReturnType<typeof createPage> | undefined} */
  let page;
  app.getAssistant = () => (assistant ??= assembleAssistant(app));

  app.screens.add('ai-assistant', () => (page ??= createPage(app)).render(), {
    contentClass: 'ai-assistant-route-content',
  });
  app.dispatch.click.add('assistant', (event) => page?.handleClick(event));
  app.dispatch.submit.add('assistant', (event) => page?.handleSubmit(event));
  app.dispatch.input.add('assistant', (event) => page?.handleInput(event));
  app.dispatch.keydown.add('assistant', (event) => page?.handleKeydown(event));
  app.navigation.back.add('assistant', () => page?.handleBack());
  app.on.afterRender.add((route) => page?.onRouteChanged(route ?? ''));
  app.dock.sources.assistant = { summary: () => assistant?.engine.runningTask() ?? null };

  app.on.accountReset.add(() => (page ?? assistant?.engine)?.reset());
  app.on.accountDeleted.add(LumaquillAssistantTools.createStorage().clearOwner);
  app.on.accountDeleted.add(async (ownerId) => {
    // The reset has queued the tasks' last checkpoints, which would bring them back.
    await assistant?.engine.flushCheckpoint();
    await LumaquillAssistant.createCheckpointStore()?.remove(ownerId);
  });
}

/** @param {App} app */
function createPage(app) {
  const picker = lazy(() =>
    LumaquillAssistantAttachments.create({
      getIdentity: app.articles.toolIdentity,
      isIdentityCurrent: app.isSessionIdentityCurrent,
      readTextFile: LumaquillArticleFileImport.read,
    }),
  );
  return LumaquillAssistantController.create({
    engine: app.getAssistant().engine,
    root: app.root,
    getRoute: () => app.state.route,
    getProfile: app.getProfile,
    notify: app.toast,
    getQuota: app.cloud.getAssistantQuota,
    onCopyText: copyText,
    onChooseFile: () => picker().choose(),
    onPreviewAttachment: LumaquillAssistantAttachments.preview,
    onOpen: ({ route, params }) =>
      app.getAssistant().host.actions.navigate({ route, params }, learnerContext(app)),
  });
}

/**
 * For an action that the learner starts, outside any task.
 * @param {App} app
 * @returns {ToolContext}
 */
function learnerContext(app) {
  const outsideTask = { taskId: '', userTurn: 0, callId: '', attachments: [] };
  const { signal } = new AbortController();
  return {
    ...outsideTask,
    identity: app.getSessionIdentity(),
    operationId: randomEventId(),
    signal,
    isCurrent: app.fence(),
  };
}
