/**
 * What the areas are composed on. Its functions need no `this`, so an area hands a module exactly the ones
 * that the module declares, for instance as `Pick<App, 'getState' | 'render'>`.
 */
interface App extends ShellServices {
  /** Replaced wholesale by hydration and by an account switch: never keep it across an await. */
  state: AppState;
  readonly root: HTMLElement;
  readonly cloud: import('../backend/client/index.js').Cloud;
  readonly on: ReturnType<typeof import('./signals.js').createSignals>;
  dispatch: ReturnType<typeof import('./input/dispatchers.js').createDispatchers>;

  startup: ReturnType<typeof import('./boot/startup.js').createStartup>;
  preload: ReturnType<typeof import('./boot/preload.js').createPreload>;
  session: ReturnType<typeof import('./session/session.js').createSession>;
  persistence: ReturnType<typeof import('./state/persistence.js').createPersistence>;
  learning: ReturnType<typeof import('./learning/local-learning.js').createLocalLearning>;
  studyDay: ReturnType<typeof import('./study-day.js').createStudyDay>;

  navigation: ReturnType<typeof import('./routes/navigation.js').createNavigation>;
  screens: ReturnType<typeof import('./routes/screens.js').createScreens>;
  layers: ReturnType<typeof import('./routes/layers.js').createLayers>;
  chrome: ReturnType<typeof import('./routes/chrome.js').createChrome>;
  history: ReturnType<typeof import('./routes/history-guard.js').createHistoryGuard>;
  positions: ReturnType<typeof import('./routes/positions.js').createPositions>;
}

/** The everyday services. */
interface ShellServices {
  getState(): AppState;
  saveState(): void;
  /** Asks for an upload of what waits in `state.pendingSync`. */
  scheduleSync(delay?: number): void;
  /** After changing `state.settings`: stamps the change, saves it and asks for an upload. */
  saveSettings(): void;

  getProfile(): AppState['cloudProfile'];
  /** The signed-in profile's id, or the empty string. */
  getOwnerId(): string;
  isGuestMode(): boolean;
  /** The server is configured and there is an access token. */
  hasSession(): boolean;
  getSessionIdentity(): import('../backend/client/index.js').SessionIdentity;
  isSessionIdentityCurrent(identity: import('../backend/client/index.js').SessionIdentity): boolean;
  /** Call before an await. The test it returns holds while the owner and the session are still the same. */
  fence(): () => boolean;

  render(): void;
  navigateTo(route: string, options?: { recordParent?: boolean }): void;
  goBack(source?: import('./routes/navigation.js').BackSource): boolean;
  toast(message: string): void;
  showGuestLoginPrompt(): void;

  processedStudyDay(): string;
  yieldBackgroundWork(ownerId: string): Promise<boolean>;
  openContentDatabase(): Promise<IDBDatabase | null>;
  /** Resolves with the saved file's name, or null. */
  exportLearningRecords(button?: HTMLButtonElement): Promise<string | null>;
}
