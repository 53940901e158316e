// The three grammar pages: the catalogue, one point, and its practice.
import { delegate } from '../../lib/delegate.js';
import { paint } from '../../lib/html.js';
import { badge, button } from '../../ui/index.js';
import { viewLoader } from '../course-files.js';
import { toggleFold } from '../fold.js';
import { focusNextStep, repainting, waitingPage } from '../quiz-parts.js';
import { createControls } from '../rounds/controls.js';
import { createPractice } from '../rounds/practice.js';
import { practicePage } from '../rounds/view.js';
import { cataloguePage, grammarFeedback, pointPage, typeBadge } from './views.js';

/** @typedef {import('../course-files.js').LoadView<ReturnType<typeof LumaquillGrammarLearning.normalizeData>>} Loaded */

const CATALOGUE = 'grammar-learning';
const DETAIL = 'grammar-learning-detail';
const PRACTICE = 'grammar-learning-practice';
const FAVORITES_KEY = '__favorites__';

/** @type {import('../rounds/swipe.js').SwipeRule} */
const SWIPE = { isSwipe: (across, down) => across > 64 && across > 1.4 * down, clickGuardMs: 500 };
const WAITING = {
  title: '语法学习',
  loading: '正在读取语法知识点…',
  failed: '语法学习读取失败',
  retryAction: 'retry-grammar-learning',
};

/** @param {CourseServices & { storage: Storage, core: typeof LumaquillGrammarLearning | undefined }} options */
export function create(options) {
  const { root, core, storage, getState, getOwnerId, notify, render, refresh } = options;
  const { navigateTo, returnTo, fallBackTo } = options;
  /** @type {Loaded & { stage: string, pointId: string, expandedCategories: Set<string>, expandedSections: Set<string> }} */
  const view = {
    status: 'idle',
    data: null,
    error: '',
    stage: 'all',
    pointId: '',
    expandedCategories: new Set(),
    expandedSections: new Set(),
  };

  const loadGrammarLearningData = viewLoader(view, {
    read: (force) => core?.load(force) ?? Promise.reject(new Error('语法学习资源未加载')),
    fallbackMessage: '语法学习暂时无法打开',
    onSettled: () => getState().route.startsWith(CATALOGUE) && refresh(),
  });

  const grammarLearningPoints = () => view.data?.points ?? [];
  const grammarLearningPoint = (id = view.pointId) => view.data?.pointById.get(id);
  /** @param {GrammarQuestion} question */
  const pointOf = (question) => grammarLearningPoints().find(({ questions }) => questions.includes(question));

  const practice = createPractice({
    name: 'grammar',
    storage,
    notify,
    getOwnerId: () => getOwnerId() || 'guest',
    allQuestions: () => grammarLearningPoints().flatMap(({ questions }) => questions),
    matches: (question, value) => Boolean(core?.answerMatches(question, value)),
    onChange(step) {
      render();
      if (step !== 'changed') focusNextStep(root);
    },
  });

  function grammarFavoriteRows() {
    return grammarLearningPoints().flatMap((point) =>
      point.questions.filter(({ id }) => practice.isFavorite(id)).map((question) => ({ question, point })),
    );
  }

  /** @param {string} pointId */
  function openGrammarPoint(pointId) {
    view.pointId = pointId;
    view.expandedSections.clear();
    navigateTo(DETAIL);
  }

  /**
   * Resumes the point's round, or begins a new one after a completed one.
   * @param {string} pointId
   */
  function resetGrammarPractice(pointId, { force = false } = {}) {
    view.pointId = pointId;
    practice.open(pointId, grammarLearningPoint(pointId)?.questions ?? [], { force });
    showPractice();
  }

  /** @param {string} [questionId] */
  function startGrammarFavorites(questionId, { force = false } = {}) {
    practice.open(FAVORITES_KEY, practice.favoriteRows(), { force, at: questionId });
    showPractice();
  }

  function restartGrammarPractice() {
    if (practice.current()?.key === FAVORITES_KEY) startGrammarFavorites(undefined, { force: true });
    else resetGrammarPractice(view.pointId, { force: true });
  }

  function showPractice() {
    navigateTo(PRACTICE);
    focusNextStep(root);
  }

  /** Where a practice is left to: its point, or for the favourites the catalogue. */
  const practiceOrigin = () => (view.stage === 'favorites' || !grammarLearningPoint() ? CATALOGUE : DETAIL);

  /** @param {() => import('../../lib/html.js').Content} markup */
  const whenLoaded = (markup) => () => {
    if (view.status === 'idle') loadGrammarLearningData();
    paint(root, view.status === 'ready' ? markup() : waitingPage(view, WAITING));
  };

  function detailMarkup() {
    const point = grammarLearningPoint();
    if (!point) return fallBackTo(CATALOGUE);
    return pointPage(point, practice.storedRound(point.id, point.questions), view.expandedSections);
  }

  function practiceMarkup() {
    const position = practice.current();
    if (!position) return fallBackTo(practiceOrigin());
    const { key, question, answer } = position;
    const ofFavorites = key === FAVORITES_KEY;
    const pointTitle = pointOf(question)?.title ?? '';
    return practicePage(position, {
      name: practice.name,
      title: ofFavorites ? '收藏练习' : pointTitle,
      prompt: question.question,
      favorite: practice.isFavorite(question.id),
      badges: [typeBadge(question), ofFavorites && badge(pointTitle)],
      feedback: answer && grammarFeedback(question, answer.correct),
      exit: button(ofFavorites ? '返回目录' : '返回知识点', { action: 'grammar-return-detail' }),
    });
  }

  /** @param {string} stage */
  function chooseStage(stage) {
    if (stage !== view.stage) view.expandedCategories.clear();
    view.stage = stage;
  }

  const thenRender = repainting(render);

  const controls = createControls(practice, {
    root,
    isShowing: () => getState().route === PRACTICE,
    swipeRule: SWIPE,
    startFavorites: startGrammarFavorites,
    restartPractice: restartGrammarPractice,
  });
  const handlePageClick = delegate({
    '[data-grammar-stage]': thenRender((data) => chooseStage(data.grammarStage)),
    '[data-grammar-category]': thenRender((data) =>
      toggleFold(view.expandedCategories, data.grammarCategory),
    ),
    '[data-grammar-section]': thenRender((data) => toggleFold(view.expandedSections, data.grammarSection)),
    '[data-grammar-point]': ({ dataset }) => openGrammarPoint(dataset.grammarPoint),
    '[data-action="grammar-start-practice"]': () => resetGrammarPractice(view.pointId),
    '[data-action="grammar-return-detail"]': () => returnTo(practiceOrigin()),
    '[data-action="retry-grammar-learning"]': thenRender(() => loadGrammarLearningData(true)),
  });

  return {
    ...controls,
    view,
    loadGrammarLearningData,
    grammarLearningPoints,
    renderGrammarLearning: whenLoaded(() =>
      cataloguePage(view, grammarLearningPoints(), grammarFavoriteRows()),
    ),
    renderGrammarLearningDetail: whenLoaded(detailMarkup),
    renderGrammarLearningPractice: whenLoaded(practiceMarkup),
    handleClick: (/** @type {Event} */ event) => handlePageClick(event) || controls.handleClick(event),

    /** @type {import('../open-course.js').Catalogue} */
    catalogue: {
      async courses() {
        const data = await loadGrammarLearningData();
        if (!data) throw new Error(view.error);
        return data.points.map((point) => ({
          ...point,
          categoryTitle: point.category,
          questionCount: point.questions.length,
        }));
      },
      open({ id, stage = 'junior' }, practise) {
        chooseStage(stage);
        if (practise) resetGrammarPractice(id);
        else openGrammarPoint(id);
        return practise ? PRACTICE : DETAIL;
      },
    },

    reset() {
      controls.closeOverview();
      practice.reset();
    },
  };
}
