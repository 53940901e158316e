import { Signal } from './hooks.js';

/** What the shell announces. Areas listen with `app.on.<name>.add(…)`. */
export function createSignals() {
  return {
    // Start-up, in this order.

    /** The stored state is in place and belongs to the session's account; nothing is painted yet. */
    started: new Signal(),
    /** Local records are read and the first full paint follows: restore what is cached, synchronously. */
    localStateReady: new Signal(),
    /** The page has been painted and responds. Awaited before the first profile refresh. */
    interactive: new Signal(),
    /** A signed-in learner is idle shortly after start-up: warm caches. Awaited. */
    preload: new Signal(),
    /** Everything else is prepared and the account has a teaching workspace. Awaited. */
    managementPreload: new Signal(),

    // The window.

    online: new Signal(),
    visible: new Signal(),
    hidden: new Signal(),

    // The account.

    /** A profile refresh has stored the profile; the learner's local records may not be read yet. */
    profileStored: new Signal(),
    /** A profile refresh has ended, well or not, and the page is repainted. */
    profileRefreshed: new Signal(),
    /** Credentials were accepted and the first profile refresh has ended. */
    signedIn: new Signal(),
    guestEntered: new Signal(),
    /** Forget everything that belongs to the account. The state is emptied right after. */
    accountReset: new Signal(),
    /** @type {Signal<[ownerId: string]>} Delete the owner's records from this device. Awaited. */
    accountDeleted: new Signal(),

    // The state.

    /** Settings may have changed wholesale (start-up, hydration, a reset, a download): apply them again. */
    settingsReplaced: new Signal(),
    /** @type {Signal<[draft: AppState]>} Replace (never change) fields of a shallow copy that is being stored. */
    storing: new Signal(),
    /** Stored records are merged into the state and about to be written back. Awaited. */
    learningMerged: new Signal(),
    /** The learner's local records are read and written back. */
    learningHydrated: new Signal(),
    /** The processed study day has moved on; `state.study` is reset already. */
    studyDayChanged: new Signal(),
    /** @type {Signal<[delay?: number]>} Something waits in `state.pendingSync`. */
    syncRequested: new Signal(),
    /** `state.ui.syncStatus` has changed. */
    syncStatusChanged: new Signal(),

    // Screens.

    /** @type {Signal<[{ from: string, to: string }]>} Before every navigation, even one to the same route. */
    navigating: new Signal(),
    /** @type {Signal<[route: string]>} Back or Forward is about to leave this route: drop what it had begun. */
    routeAbandoned: new Signal(),
    /** Bring view state in line with the route and the account. */
    beforeRender: new Signal(),
    /** @type {Signal<[route: string | null]>} The painted route; null for the launch screen and the auth gate. */
    afterRender: new Signal(),
    /** Neither a modal nor the lookup is open any longer. */
    overlayClosed: new Signal(),
  };
}
