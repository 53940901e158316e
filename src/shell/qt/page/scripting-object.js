/** @type {ShellScriptingObject} */
const shell = {
  async invoke(command, args = {}) {
    const argumentsJson = JSON.stringify(args);
    return channel.call((host, callId) => host.invoke(callId, String(command), argumentsJson));
  },

  async listen(event, handler) {
    const subscription = new AbortController();
    await shell.invoke('shell:event/listen', { event });
    channel.events.addEventListener(
      event,
      (sent) => handler({ payload: /** @type {CustomEvent} */ (sent).detail }),
      { signal: subscription.signal },
    );
    return async () => {
      if (subscription.signal.aborted) return;
      subscription.abort();
      await shell.invoke('shell:event/unlisten', { event });
    };
  },

  window: {
    minimize: () => shell.invoke('shell:window/minimize'),
    toggleMaximize: () => shell.invoke('shell:window/toggle_maximize'),
    close: () => shell.invoke('shell:window/close'),
    setFullscreen: (fullscreen) => shell.invoke('shell:window/set_fullscreen', { fullscreen }),
    startDragging: () => shell.invoke('shell:window/start_dragging'),
  },
};

globalThis.__LUMAQUILL_SHELL__ = shell;
