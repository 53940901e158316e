// Confusion practice: one route that shows the round of all questions, the favourites, or their round.
import { delegate } from '../../lib/delegate.js';
import { findAll } from '../../lib/dom.js';
import { paint } from '../../lib/html.js';
import { badge, button } from '../../ui/index.js';
import { focusNextStep, waitingPage } from '../quiz-parts.js';
import { createControls } from '../rounds/controls.js';
import { createPractice } from '../rounds/practice.js';
import { practicePage } from '../rounds/view.js';
import { confusionFeedback, favoritesPage } from './views.js';

const ROUTE = 'confusion';

/** @type {import('../rounds/swipe.js').SwipeRule} */
const SWIPE = { isSwipe: (across, down) => across >= 64 && across > 1.25 * down, clickGuardMs: 200 };
const WAITING = {
  title: '易错辨析',
  loading: '正在读取题库…',
  failed: '题库读取失败',
  retryAction: 'retry-confusion',
};

/** @param {CourseServices & Pick<App, 'isGuestMode'> & { storage: Storage, library: App['confusionLibrary'] }} options */
export function create(options) {
  const { root, library, storage, getState, getOwnerId, isGuestMode, notify, render, navigateTo } = options;
  /** @type {'practice' | 'favorites' | 'favorite-practice'} */
  let screen = 'practice';
  let showGroup = false;

  const practice = createPractice({
    name: 'confusion',
    storage,
    notify,
    getOwnerId,
    allQuestions: library.questions,
    matches: ({ answer }, value) => value === answer,
    onChange: (step) => (step === 'changed' ? render() : show(screen)),
  });

  /** @param {typeof screen} next */
  function show(next) {
    screen = next;
    showGroup = false;
    render();
    focusNextStep(root);
  }

  /** @param {boolean} force */
  function takeUpPractice(force) {
    // Before rounds were stored, the state kept a position.
    const seed = { index: getState().confusion.index };
    practice.open('practice', library.questions(), { force, keepResult: true, seed });
  }

  function openPractice(force = false) {
    takeUpPractice(force);
    show('practice');
  }

  const openFavorites = () => show('favorites');

  /** @param {string} [questionId] */
  function startFavorites(questionId, force = false) {
    practice.open('favorites', practice.favoriteRows(), { force, at: questionId });
    show(practice.current() ? 'favorite-practice' : 'favorites');
  }

  const restartPractice = () =>
    screen === 'practice' ? openPractice(true) : startFavorites(undefined, true);
  const returnOverview = () => (screen === 'practice' ? navigateTo('home') : openFavorites());

  function toggleGroup() {
    showGroup = !showGroup;
    render();
  }

  function handleBack() {
    if (getState().route !== ROUTE || screen === 'practice') return false;
    if (screen === 'favorites') openPractice();
    else openFavorites();
    return true;
  }

  function roundMarkup() {
    if (!practice.current()) takeUpPractice(false);
    const position = practice.current();
    if (!position) return null;
    const { question, answer } = position;
    const ofFavorites = screen === 'favorite-practice';
    const favorites = button('我的收藏', {
      variant: 'ghost',
      size: 'small',
      action: 'confusion-open-favorites',
    });
    return practicePage(position, {
      name: practice.name,
      title: ofFavorites ? '收藏练习' : '易错辨析',
      prompt: question.stem,
      favorite: practice.isFavorite(question.id),
      badges: badge('语境选词', 'brand'),
      feedback: answer && confusionFeedback(question, answer.correct, showGroup),
      exit: button(ofFavorites ? '返回收藏' : '返回首页', { action: 'confusion-return-overview' }),
      actions: !ofFavorites && favorites,
    });
  }

  function renderConfusion() {
    const { ready, error } = library.view();
    if (!ready) {
      if (!error) library.load();
      paint(root, waitingPage({ status: error ? 'error' : 'loading', error }, WAITING));
      return;
    }
    paint(root, screen === 'favorites' ? favoritesPage(practice.favoriteRows()) : roundMarkup());
    // A guest sees the first question, and is asked to sign in by any of its controls.
    for (const control of findAll(root, 'button')) control.toggleAttribute('data-requires-account', true);
  }

  const controls = createControls(practice, {
    root,
    isShowing: () => getState().route === ROUTE && screen !== 'favorites' && !isGuestMode(),
    swipeRule: SWIPE,
    startFavorites,
    restartPractice,
  });
  const handlePageClick = delegate({
    '[data-action="toggle-confusion-group"]': toggleGroup,
    '[data-action="confusion-open-favorites"]': openFavorites,
    '[data-action="confusion-open-practice"]': () => openPractice(),
    '[data-action="confusion-return-overview"]': returnOverview,
    '[data-action="retry-confusion"]': () => {
      library.load(true);
      render();
    },
  });

  function leave() {
    controls.closeOverview();
    practice.close();
    screen = 'practice';
    showGroup = false;
  }

  return {
    ...controls,
    renderConfusion,
    handleBack,
    handleClick: (/** @type {Event} */ event) => handlePageClick(event) || controls.handleClick(event),
    reconcile: () => void (getState().route !== ROUTE && leave()),

    reset() {
      leave();
      practice.reset();
    },
  };
}
