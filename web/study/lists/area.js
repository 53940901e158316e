import { installBacklog } from './backlog.js';
import { installDailyTarget } from './daily-target.js';
import { readDayHistory } from './day-history.js';
import { installQuickList } from './quick-list.js';
import { installWeakWords } from './weak-words.js';

/** @param {App} app */
export function installStudyLists(app) {
  const { getOwnerId, processedStudyDay, toast } = app;
  app.quickList = installQuickList(app);
  app.backlog = installBacklog(app);
  app.weakPage = installWeakWords(app);
  installDailyTarget(app);

  app.readDayHistory = (day, source, signal) => readDayHistory(app, day, source, signal);
  const picker = LumaquillStudyHistoryPicker.create({
    getOwnerId,
    processedStudyDay,
    toast,
    readHistory: app.readDayHistory,
  });
  app.historyPicker = picker;
  app.dispatch.submit.add('history-picker', picker.handleSubmit);
  app.on.navigating.add(({ from, to }) => from !== to && picker.leaveRoute());
  app.on.accountReset.add(picker.reset);
}
