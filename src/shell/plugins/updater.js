shell.updater = {
  async check() {
    const offer = await shell.invoke('shell:updater/check');
    let closed = false;
    return (
      offer && {
        ...offer,
        body: offer.rawJson.notes,
        date: offer.rawJson.pub_date,

        /** @type {AvailableUpdate['downloadAndInstall']} */
        async downloadAndInstall(onEvent) {
          if (closed) throw new Error('更新信息已过期，请重新检查更新');
          const unlisten = await shell.listen('shell://update-progress', ({ payload }) => onEvent(payload));
          try {
            await shell.invoke('shell:updater/download_and_install', { version: offer.version });
          } finally {
            unlisten();
          }
        },

        async close() {
          closed = true;
        },
      }
    );
  },
};
