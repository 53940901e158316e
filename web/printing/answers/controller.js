// The answer page of an assigned paper, where a student marks what they wrote.
import { delegate } from '../../lib/delegate.js';
import { errorMessage, serverErrorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { answerPage } from './view.js';

/** @import { AnswerView } from './view.js' */

/**
 * @param {Pick<App, 'root' | 'cloud' | 'getState' | 'getOwnerId' | 'fence' | 'render' | 'navigateTo' | 'toast' |
 *   'showGuestLoginPrompt'> & { assignmentChanged: () => void, refreshProfile: () => unknown }} services
 */
export function create(services) {
  const { root, cloud, toast } = services;
  const rules = LumaquillDictationAssessment;
  /** @type {AnswerView} Replaced by every load, so that an overtaken request writes into a view nobody sees. */
  let view = { status: 'idle' };

  const repaint = () => void (services.getState().route === 'dictation-answer' && services.render());

  /** @param {string} paperId */
  async function openAssignedDictationPaper(paperId) {
    if (!services.getOwnerId()) return services.showGuestLoginPrompt();
    const loading = load(paperId);
    services.navigateTo('dictation-answer');
    await loading;
  }

  /** @param {string} paperId */
  async function load(paperId) {
    /** @type {AnswerView} */
    const loaded = (view = { status: 'loading', paperId });
    repaint();
    try {
      loaded.access = rules.normalizeAccess(await cloud.readAssignedDictationForAssessment(paperId));
      loaded.status = 'ready';
      services.assignmentChanged();
    } catch (error) {
      loaded.status = 'error';
      loaded.error = serverErrorMessage(error, '');
    }
    if (view === loaded) repaint();
  }

  /** @param {AnswerView['marks']} marks */
  function setMarks(marks) {
    view.marks = marks;
    repaint();
  }

  /** @param {HTMLElement} control */
  function mark({ dataset: { paperItem = '', dictationMark = '' } }) {
    setMarks(view.marks?.set(paperItem, rules.markAfter(view.marks.get(paperItem), dictationMark)));
  }

  async function submit() {
    const { access, marks, paperId } = view;
    if (!access || !marks || !paperId) return;
    let rows;
    try {
      rows = rules.buildSubmission(access.items, marks);
    } catch (error) {
      return toast(errorMessage(error));
    }
    const result = await send('提交失败：', () => cloud.submitDictationSelfAssessment(paperId, rows));
    if (!result) return;
    for (const item of access.items) Object.assign(item, marks.get(item.paperItemId));
    access.assessment = rules.normalizeAssessment({ ...result, status: 'submitted' });
    const { wrongCount } = rules.summarizeResult(result);
    toast(wrongCount > 0 ? `学生自评已提交，${wrongCount} 个错词已加入重点加强` : '学生自评已提交');
    if (view.access === access) showResult();
    await services.refreshProfile();
  }

  function showResult() {
    // Before the repaint, which holds the page where it finds it.
    window.scrollTo(0, 0);
    setMarks(null);
  }

  async function skip() {
    const { access, paperId } = view;
    if (!access || !paperId) return;
    if (!(await send('跳过失败：', () => cloud.skipDictationSelfAssessment(paperId)))) return;
    access.assessment = rules.normalizeAssessment({ status: 'skipped' });
    toast('已跳过自评，不生成成绩或错词进度');
    repaint();
  }

  /**
   * Resolves with null after a failure, or when the account has changed.
   * @param {string} failure
   * @param {() => Promise<Record<string, any>>} request
   */
  async function send(failure, request) {
    const [sentFrom, isSameAccount] = [view, services.fence()];
    sentFrom.sending = true;
    repaint();
    try {
      const result = await request();
      services.assignmentChanged();
      return isSameAccount() ? (result ?? {}) : null;
    } catch (error) {
      if (isSameAccount()) toast(failure + serverErrorMessage(error, '请稍后重试'));
      return null;
    } finally {
      sentFrom.sending = false;
      repaint();
    }
  }

  return Object.freeze({
    openAssignedDictationPaper,
    render: () => paint(root, answerPage(view)),
    hasPaper: () => Boolean(view.paperId),
    reset: () => void (view = { status: 'idle' }),
    handleClick: delegate({
      '[data-open-dictation]': ({ dataset }) => openAssignedDictationPaper(dataset.openDictation),
      '[data-action="reload-dictation-answer"]': () => view.paperId && load(view.paperId),
      '[data-action="start-dictation-assessment"]': () => setMarks(new Map()),
      '[data-action="stop-dictation-assessment"]': () => setMarks(null),
      '[data-action="submit-dictation-assessment"]': submit,
      '[data-action="skip-dictation-assessment"]': skip,
      '[data-dictation-mark]': mark,
    }),
  });
}
