import { isDenial, warn } from '../../lib/errors.js';
import { studyItemsFromRows } from '../../study/library/rows.js';

/** @import { ProgressEntry } from '../../study/records/progress-store.js' */

/**
 * Supplies reviews with the items of own word books, and keeps complete entries out of the stored state.
 * @param {App} app
 * @param {WordbookModel} model
 * @param {WordbookCatalog['revisions']} revisions
 */
export function installPrivateContent(app, model, revisions) {
  /** @type {WeakMap<StudyItem[], StudyItem[]>} The state is stored after every answer; its pool seldom changes. */
  const strippedPools = new WeakMap();

  /** @param {readonly ProgressEntry[]} entries */
  function missing(entries) {
    return entries.filter(
      ({ contentType, id, record }) => !app.studyItems.currentStudyContentByIdentity(contentType, id, record),
    );
  }

  /** @param {readonly ProgressEntry[]} entries */
  async function supply(entries) {
    const isCurrent = app.fence();
    /** @param {StudyItem[]} items */
    const keep = async (items) => {
      const complete = await revisions.withCompleteEntries(items).catch(() => items);
      if (isCurrent())
        app.studyItems.cacheStudyItems(complete, true).catch(warn('Study item caching failed'));
    };

    const sourced = entries.filter(({ record }) => record.userWordbookId && record.revisionId);
    const sources = new Map(
      sourced.map(({ record }) => [String(record.revisionId), String(record.userWordbookId)]),
    );
    /** @type {ProgressEntry[]} */
    const withdrawn = [];
    for (const [revisionId, wordbookId] of sources) {
      const wanted = sourced.filter(({ record }) => record.revisionId === revisionId);
      await keep(revisions.cachedItems(revisionId) ?? []);
      if (!isCurrent() || !missing(wanted).length) continue;
      try {
        await keep((await revisions.readRevision(wordbookId, revisionId)).items);
      } catch (error) {
        if (isDenial(error)) withdrawn.push(...missing(wanted));
        else warn('Own word book unavailable')(error);
      }
    }
    if (isCurrent())
      await keep(
        await entriesById(missing(entries).filter(({ contentType }) => contentType === 'unmatched')),
      );
    if (isCurrent())
      await keep(await officialStandIns(withdrawn.filter(({ contentType }) => contentType !== 'unmatched')));
  }

  /** @param {ProgressEntry[]} entries */
  async function entriesById(entries) {
    const rows = await app.cloud.getUnmatchedLearningItemsByIds(entries.map(({ id }) => id));
    return asLearntFrom(entries, model.normalizeWordbookItems(rows));
  }

  /** @param {ProgressEntry[]} entries What was learnt from a cancelled assignment is reviewed in the official wording. */
  async function officialStandIns(entries) {
    if (!entries.length) return [];
    /** @param {ContentType} type */
    const idsOf = (type) => entries.filter(({ contentType }) => contentType === type).map(({ id }) => id);
    const { words, phrases } = await app.cloud.getLearningItemsByIds(idsOf('word'), idsOf('phrase'));
    return asLearntFrom(entries, [
      ...studyItemsFromRows('word', words),
      ...studyItemsFromRows('phrase', phrases),
    ]);
  }

  /** @param {AppState} draft */
  function stripPrivateMaterial(draft) {
    const { session, undo } = draft.study;
    draft.study = {
      ...draft.study,
      session: session?.contentPool ? { ...session, contentPool: stripped(session.contentPool) } : session,
      undo: undo?.item ? { ...undo, item: model.withoutPrivateMaterial(undo.item) } : undo,
    };
  }

  /** @param {StudyItem[]} pool */
  function stripped(pool) {
    if (!pool.some((item) => item.completeEntry)) return pool;
    const known = strippedPools.get(pool);
    const items = known?.length === pool.length ? known : pool.map(model.withoutPrivateMaterial);
    strippedPools.set(pool, items);
    return items;
  }

  /** After a restart, gives the stored session's items back what was stripped from them. */
  async function restoreSessionMaterial() {
    const lacking = (app.state.study.session?.contentPool ?? []).filter(revisions.lacksCompleteEntry);
    if (!lacking.length) return;
    const isCurrent = app.fence();
    const restored = await revisions.withCompleteEntries(lacking);
    if (!isCurrent()) return;
    app.studyItems
      .cacheStudyItems(restored.map(mostCorrected), true)
      .catch(warn('Study item caching failed'));
    if (app.state.route === 'study') app.screens.refresh();
  }

  /**
   * The item, in the wording of a loaded copy that has been corrected more often.
   * @param {StudyItem} item
   */
  function mostCorrected(item) {
    const { contentType, contentId, userWordbookId, revisionId, userEntryId } = item;
    const source = { userWordbookId, revisionId, userEntryId };
    const loaded = app.studyItems.currentStudyContentByIdentity(contentType, contentId, source);
    return Number(loaded?.correctionCount) > Number(item.correctionCount) ? { ...item, ...loaded } : item;
  }

  app.studyItems.ownContentWanted.add(supply);
  app.on.storing.add(stripPrivateMaterial);
  app.on.learningHydrated.add(() => restoreSessionMaterial().catch(warn('Complete entries unavailable')));
}

/**
 * Items that were read by id, each under the source that its record names, so that it is found for it.
 * @param {readonly ProgressEntry[]} entries
 * @param {readonly StudyItem[]} items
 * @returns {StudyItem[]}
 */
function asLearntFrom(entries, items) {
  const records = new Map(entries.map(({ id, record }) => [id, record]));
  return items.map((item) => {
    const record = records.get(item.contentId);
    if (!record?.userWordbookId || record.revisionId === item.revisionId) return item;
    const { userWordbookId, revisionId, revisionItemId, userEntryId } = record;
    // Its place in another revision says nothing about this one's document.
    return { ...item, userWordbookId, revisionId, revisionItemId, userEntryId, completeSchema: undefined };
  });
}
