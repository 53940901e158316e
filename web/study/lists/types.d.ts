interface App {
  quickList: ReturnType<typeof import('./quick-list.js').installQuickList>;
  backlog: ReturnType<typeof import('./backlog.js').installBacklog>;
  weakPage: ReturnType<typeof import('./weak-words.js').installWeakWords>;
  historyPicker: ReturnType<typeof LumaquillStudyHistoryPicker.create>;
  readDayHistory(
    day: string,
    source: import('./day-history.js').HistorySource,
    signal?: AbortSignal,
  ): Promise<import('./day-history.js').DayHistory>;
}
