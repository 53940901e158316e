import { delegate } from '../../lib/delegate.js';
import { findOption, isCorrectOption } from '../session/study-state.js';

/**
 * Gives the distinction sheet the wrong answer that is on the study screen.
 * @param {App} app
 */
export function installDistinction(app) {
  const showsFeedback = () => app.state.route === 'study' && app.state.study.phase === 'FEEDBACK';

  /** @returns {import('./controller.js').Subject | null} */
  function getSubject() {
    const { question, feedback, session } = app.state.study;
    const item = app.study.currentItem();
    if (!showsFeedback() || !question || !feedback || feedback.correct || item?.contentType !== 'word')
      return null;

    const inspected = findOption(question, feedback.detailWordId, 'word');
    const inspectsTarget = Boolean(inspected && isCorrectOption(question, inspected));
    const selected = inspectsTarget
      ? findOption(question, feedback.firstClickedOptionWordId, 'word')
      : inspected;
    if (!selected) return null;

    /** @param {StudyOption} option */
    const asShown = (option) => {
      const isPrompt = question.direction === 'zh_to_en' && isCorrectOption(question, option);
      return { word: option.word, meaning: isPrompt ? question.prompt : option.meaningLabel };
    };
    const [target] = question.options.filter((option) => isCorrectOption(question, option));
    return {
      item,
      onlyIfPrepared: selected.wordId !== feedback.firstClickedOptionWordId || inspectsTarget,
      excludeSelected() {
        if (app.state.study.session?.sessionId === session?.sessionId)
          app.questions.excludeOption(question, selected.wordId);
      },
      context: {
        target: asShown(target),
        selected: asShown(selected),
        options: question.options.map(asShown),
        direction: question.direction,
        prompt: question.prompt,
        groups: app.confusionLibrary.groups(),
        bookDistinctions: app.itemStudyJoins.sourceMaterials?.viewFor(item).entry?.distinctions ?? [],
        relationsOf: (word) => LumaquillWordRelations.getEntry(app.wordRelations.view().data, word),
      },
    };
  }

  app.distinction = LumaquillStudyDistinctionController.create({
    distinction: LumaquillStudyDistinction,
    cloud: app.cloud,
    toast: app.toast,
    getSubject,
    getNotes: () => app.itemStudyJoins.notes,
    repaint: () => showsFeedback() && app.render(),
    openNote(item) {
      app.itemStudy.selectTab(item, 'notes');
      app.study.enterItemStudy();
    },
  });

  app.dispatch.click.add(
    'study-distinction',
    delegate({ '[data-distinction]': ({ dataset }) => app.distinction.act(dataset.distinction) }),
  );
  app.on.accountReset.add(app.distinction.reset);
}
