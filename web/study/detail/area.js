import { delegate } from '../../lib/delegate.js';
import { examKey } from './examples.js';

/** Previews from the offline dictionary, of which the server knows nothing. */
const PACK_ID = /^pack:/;

/**
 * Feeds the detail page from the caches and the reference data.
 * @param {App} app
 */
export function installItemStudy(app) {
  const { root, getState, saveState, wordDetails, wordRelations } = app;
  /** @type {ItemStudyJoins} */
  const joins = (app.itemStudyJoins = {});

  /**
   * @param {StudyItem} item
   * @returns {ItemFacts['detailStatus']}
   */
  function detailStatus({ contentType, contentId }) {
    if (contentType !== 'word' || PACK_ID.test(contentId) || wordDetails.detailFor(contentId)) return 'ready';
    if (!app.getOwnerId()) return 'login';
    return wordDetails.hasFailed(contentId) ? 'error' : 'loading';
  }

  /**
   * @param {StudyItem} item
   * @returns {ItemFacts}
   */
  function getFacts(item) {
    const { getEntry, topicsFor } = LumaquillWordRelations;
    const { status, data } = wordRelations.view();
    const entry = getEntry(data, item);
    const course = joins.course?.knowledgeView();
    return {
      detail: wordDetails.detailFor(item.contentId),
      detailStatus: detailStatus(item),
      relations: wordRelations.itemWordRelationsEligible(item) ? { status, entry } : null,
      topics: { status: course?.status ?? 'ready', list: topicsFor(course?.data ?? null, item, entry) },
      materials: joins.sourceMaterials?.viewFor(item) ?? null,
      exam: examKey(joins.sourceMaterials?.examScopeFor(item) || item.bookExam || item.bookCode),
    };
  }

  /** @param {StudyItem} item */
  function loadFacts(item) {
    wordDetails.warmWordStudyDetails([item]);
    wordRelations.loadItemWordRelations(item).then(showNews);
    if (joins.sourceMaterials?.viewFor(item).status === 'idle')
      joins.sourceMaterials.loadFor(item).then(showNews);
  }

  /** A question that is still open shows none of this. */
  function showNews() {
    const { route, study } = app.state;
    if (route !== 'study' || study.phase === 'QUESTION') return;
    if (study.phase === 'ITEM_STUDY') app.itemStudy.refresh();
    else app.render();
  }

  app.itemStudy = LumaquillItemStudyView.create({
    root,
    getState,
    saveState,
    getFacts,
    loadFacts,
    getCurrentItem: app.study.currentItem,
    getNotes: () => joins.notes,
    getSenseMarkup: () => joins.senseMarkup?.(),
    rareMeanings: LumaquillRareMeanings,
    pronunciationMarkup: app.studyScreen.pronunciation,
    passesMarkup: app.studyScreen.passesMarkup,
  });

  /** @param {(item: StudyItem) => unknown} reload */
  const retries = (reload) => async () => {
    const item = app.study.currentItem();
    const reloading = item && reload(item);
    showNews();
    await reloading;
    showNews();
  };

  /** @param {HTMLElement} link */
  async function openTopic({ dataset }) {
    try {
      await joins.course?.openLesson(dataset.wordRelationCategory ?? '', dataset.wordRelationTopic ?? '');
    } catch {
      app.toast('专题读取失败，请重试');
    }
  }

  app.dispatch.click.add('item-study', ({ target }) => app.itemStudy.handleClick(target));
  app.dispatch.click.add(
    'word-relations',
    delegate({
      '[data-action="retry-word-details"]': retries((item) =>
        wordDetails.warmWordStudyDetails([item], { force: true }),
      ),
      '[data-action="retry-word-relations"]': retries((item) =>
        wordRelations.loadItemWordRelations(item, true),
      ),
      '[data-action="retry-book-materials"]': retries((item) => joins.sourceMaterials?.loadFor(item, true)),
      '[data-action="word-note-login"]': app.showGuestLoginPrompt,
      '[data-word-relation-topic]': openTopic,
    }),
  );
  for (const source of [wordDetails, wordRelations, app.confusionLibrary]) source.changed.add(showNews);
}
