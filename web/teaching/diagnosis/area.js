import { studyItemsFromRows } from '../../study/library/rows.js';

/**
 * @param {App} app
 * @param {TeachingShell} shell
 */
export function installDiagnosis(app, shell) {
  /** @param {string[]} ids What is loaded already keeps the wording that the learner knows. */
  async function readWords(ids) {
    const { words } = await app.cloud.getLearningItemsByIds(ids, []);
    /** @param {StudyItem} item */
    const preferLoaded = (item) =>
      app.studyItems.currentStudyContentByIdentity('word', item.id, app.progress.progressFor(item)) ?? item;
    return new Map(studyItemsFromRows('word', words).map((item) => [item.id, preferLoaded(item)]));
  }

  const diagnosis = LumaquillLearningDiagnosisController.create({
    shell,
    rules: LumaquillDiagnosisRules,
    training: {
      readWords,
      isManualMastered: app.marks.isManualMastered,
      waitForStudyWarmup: app.warmups.waitForStudyWarmup,
      begin: (items, stillWanted) => app.study.beginStudySession('weak', items, stillWanted),
      warmQuestions(items) {
        app.confusionLibrary.load();
        app.questions.personal.warmPersonalizedDistractorContext(items);
      },
    },
  });

  // The facts are the server's, so an answer changes them only once it has been uploaded.
  let awaitsUpload = false;
  app.study.answered.add(() => {
    awaitsUpload = true;
    diagnosis.invalidate();
  });
  app.on.syncStatusChanged.add(() => {
    if (!awaitsUpload || app.state.pendingSync.learningEvents.length) return;
    awaitsUpload = false;
    diagnosis.invalidate();
    shell.repaint('diagnosis');
  });
  app.sync.historyReset.add(diagnosis.reset);
  app.screens.add('diagnosis', diagnosis.render);
  app.dispatch.click.add('diagnosis', diagnosis.handleClick);
  app.diagnosis = diagnosis;
}
