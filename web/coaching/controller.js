// The route `word-coaching`: reads the overview, and keeps one coaching model while the teacher is here.
import { delegate } from '../lib/delegate.js';
import { serverErrorMessage } from '../lib/errors.js';
import { html, paint } from '../lib/html.js';
import { canManageTeacherContent } from '../lib/roles.js';
import { button, emptyState, errorState, loadingState, page } from '../ui/index.js';
import { createReads } from './reads.js';
import { chosenIn } from './setup.js';
import { PAGE_HEADING } from './setup-view.js';

/**
 * @typedef {Parameters<typeof createReads>[0] &
 *   Pick<App, 'root' | 'getState' | 'saveState' | 'getOwnerId' | 'render' | 'toast'> & {
 *   createModel: typeof LumaquillWordCoaching.create, engine: typeof LumaquillLearningEngine,
 *   surfaces: ReturnType<typeof import('./surfaces.js').createSurfaces>, joins: CoachingJoins,
 *   recorded: (studentId: string) => void
 * }} Options
 *
 * @typedef {object} Visit One stay on the route, under one account and role.
 * @property {() => boolean} isCurrent
 * @property {CoachingOverview | null} overview
 * @property {string} error
 * @property {ReturnType<Options['createModel']> | null} model
 */

/** @param {Options} options */
export function create(options) {
  const { root, getState, saveState, getOwnerId, getProfile, surfaces } = options;
  const reads = createReads(options);
  /** @type {Visit | null} */
  let visit = null;

  const repaint = () => getState().route === 'word-coaching' && options.render();

  function storedOverview() {
    const stored = getState().ui.wordCoachingCatalog;
    return stored?.ownerId === getOwnerId() && stored.role === getProfile()?.role ? stored.data : null;
  }

  function storedChoice() {
    const stored = getState().ui.wordCoachingSelection;
    return stored?.ownerId === getOwnerId() ? stored : {};
  }

  /** @param {Partial<UiState>} changes */
  function store(changes) {
    Object.assign(getState().ui, changes);
    saveState();
  }

  async function readOverview() {
    const data = await reads.overview();
    store({ wordCoachingCatalog: { ownerId: getOwnerId(), role: getProfile()?.role ?? '', data } });
    return data;
  }

  /** @returns {Visit} */
  function beginVisit() {
    const isSameTeacher = reads.roleFence();
    /** @type {Visit} */
    const begun = {
      isCurrent: () => visit === begun && isSameTeacher(),
      overview: storedOverview(),
      error: '',
      model: null,
    };
    refreshOverview(begun);
    return begun;
  }

  /** @param {Visit} own */
  async function refreshOverview(own) {
    try {
      const overview = await readOverview();
      if (!own.isCurrent() || JSON.stringify(overview) === JSON.stringify(own.overview)) return;
      own.overview = overview;
      if (isUsable(overview)) own.model?.setOverview(overview);
      else own.model = null;
    } catch (error) {
      own.error = serverErrorMessage(error, '单词带背读取失败');
    }
    if (own.isCurrent()) repaint();
  }

  /** @type {CoachingSend} */
  async function send(action, data) {
    const result = await reads.send(action, data);
    options.recorded(result.studentId ?? data?.studentId);
    return result;
  }

  /**
   * @param {Visit} own
   * @param {CoachingOverview} overview
   */
  function createModel({ isCurrent }, overview) {
    const { engine, joins, toast } = options;
    return options.createModel({
      root,
      engine,
      joins,
      toast,
      surfaces,
      reads,
      send,
      repaint,
      isCurrent,
      overview,
      stored: storedChoice(),
      store: (choice) => store({ wordCoachingSelection: { ...choice, ownerId: getOwnerId() } }),
    });
  }

  /** @returns {void} */
  function render() {
    if (!visit?.isCurrent()) visit = beginVisit();
    if (isUsable(visit.overview)) (visit.model ??= createModel(visit, visit.overview)).render();
    else paint(root, page(PAGE_HEADING, unusableMarkup(visit)));
  }

  /**
   * @param {{ clearCache?: boolean }} [what]
   * @returns {void}
   */
  function reset({ clearCache = false } = {}) {
    visit = null;
    surfaces.close();
    if (clearCache) reads.clear();
  }

  /** @returns {Promise<void>} */
  async function preload() {
    if (visit || !canManageTeacherContent(getProfile())) return;
    const overview = await readOverview();
    if (!isUsable(overview)) return;
    const { student, book } = chosenIn(overview, storedChoice());
    await reads.bookData(student, book);
  }

  function retry() {
    reads.forgetAnswers();
    reset();
    repaint();
  }

  /**
   * @param {'handleClick' | 'handleChange' | 'handleInput' | 'handleSubmit'} name
   * @returns {(event: Event) => boolean | Promise<unknown>}
   */
  const forward = (name) => (event) => visit?.model?.[name](event) ?? false;

  return Object.freeze({
    render,
    reset,
    preload,
    /** Whether the page on show is this account's, so that a background refresh has nothing to change. */
    isUpToDate: () => Boolean(visit?.isCurrent()),
    handleBack: surfaces.leave,
    handleRetry: delegate({ '[data-action="retry-word-coaching"]': retry }),
    handleClick: forward('handleClick'),
    handleChange: forward('handleChange'),
    handleInput: forward('handleInput'),
    handleSubmit: forward('handleSubmit'),
  });
}

/**
 * @param {CoachingOverview | null} overview
 * @returns {overview is CoachingOverview & { students: { 0: CoachingStudent } }}
 */
function isUsable(overview) {
  return Boolean(overview?.students.length && overview.books.length);
}

/** @param {Visit} visit */
function unusableMarkup({ overview, error }) {
  const retry = button('重新读取', {
    variant: error ? 'primary' : 'secondary',
    action: 'retry-word-coaching',
  });
  if (error) return html`<div class="coaching-error">${errorState(error, { actions: retry })}</div>`;
  if (!overview) return loadingState('正在读取单词带背…');
  return emptyState('暂无可带背的学生或词书', {
    icon: 'graduate',
    text: '学生接受你的邀请后，就会出现在这里。',
    actions: retry,
  });
}
