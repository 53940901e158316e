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
}

declare var __LUMAQUILL_SHELL__: ShellScriptingObject;
