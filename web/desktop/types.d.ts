interface App {
  updates: ReturnType<typeof LumaquillAppUpdateController.create>;
  /** Missing where the shell has no notifications. */
  reminder?: ReturnType<typeof LumaquillStudyReminderController.create>;
  /** An area with background work sets its entry of `dock.sources`, and calls `dock.sync()` when that changes. */
  dock: ReturnType<typeof LumaquillFloatingSessionDock.create>;
}

declare var LumaquillOnDownloadProgress: App['updates']['onDownloadProgress'];
