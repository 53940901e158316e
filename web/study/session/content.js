import { isPrivateContent, studyItemCacheKey } from '../../lib/items.js';
import { queueItemOf } from './study-state.js';

/** @type {(keyof StudyItem)[]} Which word book, edition and entry an own item comes from. */
const SOURCE_FIELDS = ['userWordbookId', 'revisionId', 'userEntryId'];

/**
 * The items behind a session's queue and options.
 * @param {App} app
 */
export function createSessionContent(app) {
  /**
   * @param {ContentType} contentType
   * @param {string} id
   * @returns {StudyItem | null}
   */
  function studyContentById(contentType, id) {
    const identity = `${contentType}:${id}`;
    const record = app.progress.progressFor({ contentType, contentId: id });
    return (
      app.state.study.session?.contentPool?.find((item) => studyItemCacheKey(item) === identity) ??
      app.studyItems.currentStudyContentByIdentity(contentType, id, record) ??
      app.studyItems.currentStudyContentByIdentity(contentType, id) ??
      app.questions.personal.candidateById(id)
    );
  }

  /**
   * @param {QueueItem | null | undefined} queueItem
   * @returns {StudyItem | null}
   */
  function studyContentForQueueItem(queueItem) {
    return queueItem ? studyContentById(queueItem.contentType, queueItem.contentId) : null;
  }

  app.studyItems.cached.add((arrived) =>
    refreshOwnItems(app.state.study, arrived, app.state.route === 'study'),
  );

  return {
    studyContentById,
    studyContentForQueueItem,
    /** @returns {QueueItem | null} */
    currentStudyItem: () => queueItemOf(app.state.study),
    /** @returns {StudyItem | null} */
    currentItem: () => studyContentForQueueItem(queueItemOf(app.state.study)),
  };
}

/**
 * An entry that was edited, or has had its details filled in, shows so in a running session.
 * @param {StudyState} study
 * @param {readonly StudyItem[]} arrived
 * @param {boolean} onScreen its open question must then stay as the learner sees it
 */
export function refreshOwnItems(study, arrived, onScreen) {
  const { session } = study;
  /** @param {StudyItem} item */
  const exactKey = (item) => [studyItemCacheKey(item), ...SOURCE_FIELDS.map((name) => item[name])].join();
  const newer = new Map(arrived.filter(isPrivateContent).map((item) => [exactKey(item), item]));
  if (!session || !newer.size) return;
  let reworded = false;
  session.contentPool = session.contentPool?.map((item) => {
    const replacement = newer.get(exactKey(item));
    if (!replacement) return item;
    reworded ||= replacement.word !== item.word || replacement.meaning !== item.meaning;
    return { ...(item.completeEntry && item), ...replacement };
  });
  if (!reworded) return;
  session.preGeneratedQuestions = {};
  if (!onScreen && study.phase === 'QUESTION') study.question = null;
}
