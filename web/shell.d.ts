/** The scripting object that the host's shell injects into pages of the app origin. */
interface ShellScriptingObject {
  invoke(command: string, args?: object): Promise<any>;
  listen(event: string, handler: (event: { payload: any }) => void): Promise<() => Promise<void>>;
  window: {
    minimize(): Promise<void>;
    toggleMaximize(): Promise<void>;
    close(): Promise<void>;
    setFullscreen(fullscreen: boolean): Promise<void>;
    startDragging(): Promise<void>;
  };
  updater?: {
    /** Null when nothing newer is published. */
    check(): Promise<AvailableUpdate | null>;
  };
  notification?: {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<string>;
    sendNotification(notification: { title: string; body: string }): Promise<void>;
  };
}

interface AvailableUpdate {
  version: string;
  currentVersion: string;
  body?: string | string[];
  date?: string;
  rawJson: Record<string, any>;
  /** False when this copy has no key to verify a package with, and so can install none. */
  installable?: boolean;
  /** Resolves once the verified installer has run. The app then restarts. */
  downloadAndInstall(
    onEvent: (progress: {
      event: 'Started' | 'Progress' | 'Finished';
      data: { contentLength?: number; chunkLength?: number };
    }) => void,
  ): Promise<void>;
  close(): Promise<void>;
}

declare var __LUMAQUILL_SHELL__: ShellScriptingObject;
