// The mouse, keyboard and swipes of a practice page. Its controls are named after the course.
import { delegate } from '../../lib/delegate.js';
import { closest } from '../../lib/dom.js';
import { currentModal, openModal } from '../../lib/modal.js';
import { createSwipe } from './swipe.js';
import { overviewMarkup } from './view.js';

/**
 * @template {import('./round.js').RoundQuestion} Question
 * @param {import('./practice.js').Practice<Question>} practice
 * @param {object} options
 * @param {HTMLElement} options.root
 * @param {() => boolean} options.isShowing whether the practice page is the one on show
 * @param {import('./swipe.js').SwipeRule} options.swipeRule
 * @param {(questionId?: string) => void} options.startFavorites
 * @param {() => void} options.restartPractice
 */
export function createControls(practice, { root, isShowing, swipeRule, startFavorites, restartPractice }) {
  const { name } = practice;
  const overviewKind = `${name}-overview`;
  const answerField = `.${name}-answer-input`;
  const isUsable = () => isShowing() && !currentModal();
  /** @type {(what: string) => string} */
  const action = (what) => `[data-action="${name}-${what}"]`;
  /** @type {(element: Element, what: string) => string | undefined} */
  const valueOf = (element, what) => element.getAttribute(`data-${name}-${what}`) ?? undefined;

  const goBack = () => practice.goToQuestion((practice.current()?.round.index ?? 0) - 1);
  const moveOn = () => practice.advanceQuestion(!practice.current()?.answer);

  function openOverview() {
    const round = practice.current()?.round;
    if (!round) return;
    const modal = openModal(overviewMarkup(name, round), { kind: overviewKind });
    modal.querySelector('[aria-current]')?.scrollIntoView({ block: 'center' });
  }

  function closeOverview() {
    const modal = currentModal();
    if (modal?.dataset.modalKind === overviewKind) modal.remove();
  }

  /** @param {HTMLElement} button */
  function jump(button) {
    closeOverview();
    practice.goToQuestion(Number(valueOf(button, 'question-index')));
  }

  const handleClick = delegate({
    [`[data-${name}-option]`]: (button) => practice.selectOption(valueOf(button, 'option') ?? ''),
    [`[data-${name}-question-index]`]: jump,
    [`[data-${name}-favorite-question]`]: (button) => startFavorites(valueOf(button, 'favorite-question')),
    [action('submit-answer')]: practice.submitAnswer,
    [action('next-question')]: () => practice.advanceQuestion(false),
    [action('skip-question')]: () => practice.advanceQuestion(true),
    [action('previous-question')]: goBack,
    [action('open-overview')]: openOverview,
    [action('toggle-favorite')]: (button) => practice.toggleFavorite(valueOf(button, 'favorite-id')),
    [action('start-favorites')]: () => startFavorites(),
    [action('restart-practice')]: () => restartPractice(),
  });

  /** @param {HTMLInputElement} field */
  function keepTyped(field) {
    practice.updateDraft(field.value);
    root.querySelector(action('submit-answer'))?.toggleAttribute('disabled', !field.value.trim());
  }

  /** @param {KeyboardEvent} event */
  function handleKeydown(event) {
    if (event.key !== 'Enter' || !isUsable()) return false;
    const answered = Boolean(practice.current()?.answer);
    const movesOn =
      answered && (event.target === document.body || closest(event.target, action('next-question')));
    if (!movesOn && !closest(event.target, answerField)) return false;
    event.preventDefault();
    // A key that is held down must not carry the learner past the explanation.
    if (event.repeat) return true;
    if (answered) practice.advanceQuestion(false);
    else practice.submitAnswer();
    return true;
  }

  return {
    handleClick,
    handleInput: delegate({ [answerField]: keepTyped }),
    handleKeydown,
    closeOverview,
    swipe: createSwipe({
      ...swipeRule,
      isEnabled: isUsable,
      onSwipe: (direction) => (direction === 'right' ? goBack() : moveOn()),
    }),
  };
}
