import { studyItemCacheKey } from '../../lib/items.js';
import { unique } from '../../lib/values.js';
import { isCorrectOption } from '../session/study-state.js';
import { createPersonalContext } from './personal-context.js';
import { OPTION_GENERATOR_VERSION, studyQuestion } from './study-question.js';

const EXPLORATION_RATE = 0.12;

/**
 * Gives the engine a pool and what is known of the learner, and keeps its questions with the session.
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 */
export function createQuestions(app, engine) {
  const personal = createPersonalContext(app, engine);

  /**
   * The same queue item always gets the same question. Throws when there can be none.
   * @param {QueueItem} queueItem
   * @param {StudySession} session
   * @returns {StudyQuestion}
   */
  function generateStudyQuestion(queueItem, session) {
    const { itemId, contentType, contentId, direction } = queueItem;
    const prepared = session.preGeneratedQuestions?.[itemId];
    if (prepared?.clientOptionGeneratorVersion === OPTION_GENERATOR_VERSION) return prepared;

    const target =
      session.contentPool?.find((item) => studyItemCacheKey(item) === `${contentType}:${contentId}`) ??
      app.study.studyContentForQueueItem(queueItem);
    if (!target) throw new Error('当前词缺少可用于出题的内容');
    const key = [contentType, contentId, direction].join(':');
    const { relations, stats } = personal.contextOf(contentId, direction);
    const generated = engine.generateQuestion(
      target,
      studyQuestionPool(target, direction, session),
      direction,
      {
        synonymGroups: synonymGroupsOf(target),
        excludedDistractorIds: session.distinctionExcluded?.[key],
        previousDistractorIds: session.previousDistractors[key],
        confusionWords: app.confusionLibrary.wordsConfusedWith(target.word),
        confusionRelations: new Map([...app.confusionLibrary.staticRelations(target.word), ...relations]),
        personalConfusionStats: stats,
        explorationRate: EXPLORATION_RATE,
        now: Date.now(),
        random: engine.seededRandom([session.sessionId, itemId, OPTION_GENERATOR_VERSION].join(':')),
      },
    );
    session.previousDistractors[key] = generated.distractorIds;
    return ((session.preGeneratedQuestions ??= {})[itemId] = studyQuestion(queueItem, generated));
  }

  /**
   * @param {StudyItem} target
   * @param {Direction} direction
   * @param {StudySession | null} [session]
   * @returns {StudyItem[]}
   */
  function studyQuestionPool(target, direction, session = app.state.study.session) {
    const { relations } = personal.contextOf(target.contentId, direction);
    const { loadedItems } = app.studyItems;
    // Of two copies of an item the later one holds, so the session's own wording comes last.
    const items = [
      ...[...relations.keys()].flatMap((id) => personal.candidateById(id) ?? []),
      ...loadedItems(target.contentType),
      ...(target.contentType === 'unmatched' ? loadedItems('word') : []),
      ...(session?.contentPool ?? []),
    ];
    return [...new Map(items.map((item) => [studyItemCacheKey(item), item])).values()];
  }

  /**
   * @param {StudyItem} item
   * @returns {import('../engine/meaning-conflicts.js').SynonymGroup[]}
   */
  function synonymGroupsOf(item) {
    return LumaquillWordRelations.getEntry(app.wordRelations.view().data, item)?.synonyms ?? [];
  }

  /**
   * Whether a wrong option has turned out to mean the same, by data that came after the question was made.
   * @param {StudyQuestion} question
   * @param {StudyOption} option
   * @returns {boolean}
   */
  function isAlsoRight(question, option) {
    if (question.contentType !== 'word' || isCorrectOption(question, option)) return false;
    const target = app.study.studyContentById('word', question.targetWordId);
    const other = app.study.studyContentById(option.contentType, option.wordId);
    if (!target || !other) return false;
    return (
      engine.meaningsConflict(target, other, true) ||
      engine.synonymMeaningsConflict(target, other, synonymGroupsOf(target))
    );
  }

  /**
   * Keeps an option away from this item for the rest of the session.
   * @param {StudyQuestion} question
   * @param {string} optionId
   * @returns {void}
   */
  function excludeOption({ contentType, targetWordId, direction }, optionId) {
    const { session } = app.state.study;
    if (!session) return;
    const key = [contentType, targetWordId, direction].join(':');
    const excluded = (session.distinctionExcluded ??= {});
    excluded[key] = unique([...(excluded[key] ?? []), optionId]);
    dropPreparedQuestions();
  }

  function dropPreparedQuestions() {
    const { session } = app.state.study;
    if (session) session.preGeneratedQuestions = {};
  }

  /**
   * The next questions are made with this answer in mind.
   * @param {StudyQuestion} question
   * @param {StudyOption} chosen
   * @param {number} now
   * @returns {void}
   */
  function learnFrom(question, chosen, now) {
    const { contentType, targetWordId, direction, distractorWordIds } = question;
    const correct = isCorrectOption(question, chosen);
    if (contentType === 'word')
      personal.applyLocalConfusionAnswer(
        targetWordId,
        direction,
        distractorWordIds,
        chosen.wordId,
        correct,
        now,
      );
    dropPreparedQuestions();
  }

  /** @returns {Promise<unknown>} Never rejects. */
  function loadReferenceData() {
    const firstLoad = app.wordRelations.view().status !== 'ready';
    const relations = app.wordRelations.load().then(() => firstLoad && reconsiderQuestion());
    return Promise.all([app.confusionLibrary.load(), relations]);
  }

  /** The synonyms have come after the question on screen was made. */
  function reconsiderQuestion() {
    const { study, route } = app.state;
    const { question } = study;
    if (app.learning.committing || app.study.borrower()) return;
    dropPreparedQuestions();
    if (study.phase !== 'QUESTION' || !question?.options.some((option) => isAlsoRight(question, option)))
      return;
    study.question = null;
    if (route === 'study') app.render();
  }

  app.on.accountReset.add(personal.reset);

  return {
    personal,
    generateStudyQuestion,
    studyQuestionPool,
    isAlsoRight,
    excludeOption,
    learnFrom,
    loadReferenceData,
  };
}
