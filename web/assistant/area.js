import { assembleAssistant } from './assemble.js';

/** @param {App} app */
export function installAssistant(app) {
  /** @type {ReturnType<typeof assembleAssistant> | undefined} Most sessions never need it. */
  let assistant;
  app.getAssistant = () => (assistant ??= assembleAssistant(app));

  app.dock.sources.assistant = { summary: () => assistant?.engine.runningTask() ?? null };
  app.on.accountReset.add(() => assistant?.engine.reset());
  app.on.accountDeleted.add(LumaquillAssistantTools.createStorage().clearOwner);
  app.on.accountDeleted.add(async (ownerId) => {
    // The reset has queued the tasks' last checkpoints, which would bring them back.
    await assistant?.engine.flushCheckpoint();
    await LumaquillAssistant.createCheckpointStore()?.remove(ownerId);
  });
}
