// The study screen's buttons, keys and gestures.
import { isOverlayOpen } from '../../app/routes/layers.js';
import { delegate } from '../../lib/delegate.js';
import { closest, isEditable } from '../../lib/dom.js';
import { CONTROLS, installAdvanceGestures } from './gestures.js';

/** Enter on the mistake, or on what is open already, means "go on" rather than "open it again". */
const SPENT_OPTION = '.study-option:is([data-result="wrong"], [aria-current])';

/** @param {App} app */
export function installStudyControls(app) {
  const { study } = app;
  const isStudying = () => app.state.route === 'study' && !isOverlayOpen();

  /**
   * The second half of a double click lands on whatever the first has painted there.
   * @param {(element: HTMLElement) => unknown} act
   * @returns {(element: HTMLElement, event: MouseEvent) => unknown}
   */
  const singleClick = (act) => (element, event) => event.detail > 1 || act(element);

  app.dispatch.click.add(
    'study',
    delegate({
      '[data-study-option]': singleClick(({ dataset }) =>
        study.answerCurrentQuestion(dataset.studyOption ?? '', dataset.studyOptionType),
      ),
      '[data-action="enter-item-study"]': study.enterItemStudy,
      '[data-action="next-study-item"]': singleClick(study.advanceStudyQuestion),
      '[data-action="study-toggle-master"]': singleClick(study.toggleCurrentMastered),
      '[data-action="review-previous"]': study.showPreviousStudyReview,
      '[data-action="skip-question"]': study.skipCurrentQuestion,
      '[data-action="exit-study"]': () => app.goBack('ui'),
    }),
  );
  app.dispatch.click.add(
    'quick-list',
    delegate({
      '[data-action="quick-detail"]': app.quickList.onItem((item) => study.openQuickStudy(item, 'quick')),
    }),
  );

  /** @param {KeyboardEvent} event */
  function actionFor({ key, target }) {
    const { phase, question } = app.state.study;
    if (phase === 'QUESTION') {
      const option = /^[1-4]$/.test(key) && !isEditable(target) && question?.options[Number(key) - 1];
      return option && (() => study.answerCurrentQuestion(option.wordId, option.contentType));
    }
    const onControl = closest(target, CONTROLS) && !closest(target, `${SPENT_OPTION}, .study-advance`);
    if (key !== 'Enter' || onControl) return null;
    return phase === 'FEEDBACK' ? study.enterItemStudy : study.advanceStudyQuestion;
  }

  app.dispatch.keydown.add('study', (event) => {
    const modified =
      event.ctrlKey || event.altKey || event.metaKey || (event.shiftKey && event.key === 'Enter');
    const act = isStudying() && !modified && actionFor(event);
    if (!act) return false;
    event.preventDefault();
    if (!event.repeat) act();
    return true;
  });

  installAdvanceGestures(app.root, {
    isActive: () => isStudying() && app.state.study.phase === 'ITEM_STUDY',
    advance: study.advanceStudyQuestion,
  });

  app.navigation.back.add('study', () => {
    if (app.state.route !== 'study') return false;
    study.exitStudy();
    return true;
  });
}
