import { Signal } from '../app/hooks.js';

const MIB = 1024 * 1024;
const LIMITS = Object.freeze({ maxTxtBytes: 30 * MIB, maxPdfBytes: 100 * MIB, maxTextChars: -1 });

/** @param {App} app */
export function installArticles(app) {
  const library = LumaquillArticleLibrary.create({ indexedDB, crypto, now: Date.now });
  const changed = new Signal();

  function toolIdentity() {
    const identity = app.getSessionIdentity();
    const signedIn = !app.isGuestMode() && app.hasSession() && Boolean(identity.userId);
    return signedIn && identity.userId === app.getOwnerId() ? identity : null;
  }

  function createService(isActive = () => true) {
    return LumaquillArticleImportService.create({
      library,
      crypto,
      parseImport: LumaquillArticleImportChapters.parseImport,
      getLimits: () => LIMITS,
      getIdentity: toolIdentity,
      isCurrent: (identity) => isActive() && app.isSessionIdentityCurrent(identity),
      onSaved: () => changed.emit(),
    });
  }

  app.on.accountDeleted.add(library.clearOwner);
  app.articles = { library, limits: LIMITS, toolIdentity, createService, changed };
}
