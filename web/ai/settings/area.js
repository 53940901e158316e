import { createGatewayPage } from './gateway-page.js';
import { createOwnRelayPage } from './own-relay-page.js';

/** @param {App} app */
export function installRelaySettings(app) {
  const gateway = createGatewayPage(app);
  const ownRelay = createOwnRelayPage({ ...app, slotName: gateway.slotName });

  app.screens.add('admin-ai-config', gateway.render);
  app.screens.add('local-ai-config', ownRelay.render);
  for (const page of [gateway, ownRelay]) {
    app.dispatch.click.add('relay-settings', page.handleClick);
    app.dispatch.submit.add('relay-settings', page.handleSubmit);
  }
  app.dispatch.change.add('relay-settings', ownRelay.handleChange);
  app.on.accountReset.add(gateway.reset);
  app.on.accountDeleted.add(app.cloud.ownRelayStore.remove);
}
