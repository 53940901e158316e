import { assignmentAllowsStudy } from '../../lib/assignments.js';
import { errorMessage, errorWith, isDenial, warn } from '../../lib/errors.js';
import { progressStateKey, studyItemCacheKey } from '../../lib/items.js';
import { userWordbookRevisionId } from '../../lib/user-wordbooks.js';

const STUDY_REQUEST = 'lumaquill:user-wordbook-study-request';
const DEFAULT_TITLE = '我的词书';
const NOTHING_TO_STUDY = '当前词书没有可学习内容';
const SOURCE_IDS = /** @type {const} */ (['userWordbookId', 'revisionId', 'userEntryId']);

/**
 * Makes an own or assigned word book the current book, and keeps it so across restarts.
 * @param {App} app
 * @param {WordbookCatalog} books
 */
export function createActivation(app, books) {
  const { revisions } = books;

  /** @param {Record<string, any> | null | undefined} assignment */
  function allowsStudy(assignment) {
    return !assignment || assignmentAllowsStudy(assignment, app.processedStudyDay());
  }

  /** Asks for the book on show to be studied. */
  function requestUserWordbookStudy() {
    const [book, { items }] = [books.selectedUserWordbook(), books.openBook()];
    if (!book || !items.length) return app.toast(NOTHING_TO_STUDY);
    const { assignment = null } = book;
    if (book.archived_at && !assignment) return app.toast('词书已归档，只保留既有布置与学习历史');
    if (!allowsStudy(assignment))
      return app.toast(assignment?.status === 'cancelled' ? '任务已取消' : '任务尚未开始');

    /** @type {UserWordbookStudyRequest} */
    const detail = {
      ownerId: app.getOwnerId(),
      wordbookId: book.id,
      revisionId: userWordbookRevisionId(book),
      title: book.title || DEFAULT_TITLE,
      sourceOwnerId: book.owner_id,
      audience: book.audience,
      assignment,
      items: [...items],
    };
    const unhandled = window.dispatchEvent(new CustomEvent(STUDY_REQUEST, { detail, cancelable: true }));
    if (unhandled) app.toast('词书学习队列已准备，学习模块正在接入');
  }

  window.addEventListener(STUDY_REQUEST, (event) => {
    event.preventDefault();
    activateUserWordbookStudy(/** @type {CustomEvent} */ (event).detail).catch((error) =>
      app.toast(errorMessage(error, '词书学习启动失败')),
    );
  });

  /**
   * @param {UserWordbookStudyRequest} request
   * @param {boolean} [navigate] false builds the day's session without opening it
   */
  async function activateUserWordbookStudy(request, navigate = true) {
    const items = checkedItems(request);
    const { ownerId, wordbookId, revisionId, assignment = null } = request;
    const kind = assignment ? 'assigned' : 'personal';
    app.library.cancelLoads();
    app.study.closePreviews();
    Object.assign(app.state.library, {
      activeUserWordbookId: wordbookId,
      activeUserRevisionId: revisionId,
      activeUserWordbookTitle: request.title || DEFAULT_TITLE,
      activeUserOwnerId: ownerId,
      activeUserWordbookSourceOwnerId: request.sourceOwnerId ?? ownerId,
      activeUserWordbookAudience: assignment ? 'teacher' : (request.audience ?? 'personal'),
      activeUserAssignment: assignment,
      wordbookSection: kind,
      selectedUserWordbookId: wordbookId,
      selectedUserRevisionId: revisionId,
      selectedUserWordbookKind: kind,
    });
    Object.assign(app.state.quick, { search: '', page: 0 });
    app.state.study.originRoute = 'user-wordbook';
    install(items, 'fresh');
    if (navigate) await app.study.beginStudySession('new');
    else app.study.ensureStudySession('new');
    app.saveState();
  }

  /** @param {UserWordbookStudyRequest} request */
  function checkedItems({ ownerId, wordbookId, revisionId, assignment, items }) {
    if (!ownerId || ownerId !== app.getOwnerId()) throw new Error('账号已切换，请重新打开词书');
    if (!wordbookId || !revisionId) throw new Error('词书版本不可用');
    const isFor = !assignment || (assignment.student_id === ownerId && assignment.revision_id === revisionId);
    if (!isFor || !allowsStudy(assignment)) throw new Error('当前词书任务尚不可学习');
    const usable = studiable(items ?? []);
    if (!usable.length) throw new Error(NOTHING_TO_STUDY);
    return usable;
  }

  /**
   * @param {readonly StudyItem[]} items
   * @param {'fresh' | 'offline'} cacheState
   */
  function install(items, cacheState) {
    for (const item of items) describeSource(item);
    app.library.installItems(items, cacheState);
  }

  /**
   * A downloaded record has only the ids of its source. A record from anywhere else is left as it is.
   * @param {StudyItem} item
   */
  function describeSource(item) {
    const record = app.state.progress[progressStateKey(item)];
    const sameSource = SOURCE_IDS.every((name) => record?.[name] === item[name]);
    if (!sameSource || (record.revisionItemId && record.revisionItemId !== item.revisionItemId)) return;
    const { userWordbookOwnerId, userWordbookAudience, userWordbookTitle } = item;
    Object.assign(record, { userWordbookOwnerId, userWordbookAudience, userWordbookTitle });
  }

  function cachedItems() {
    const active = app.book.ownBook();
    const items =
      active && allowsStudy(active.assignment) && revisions.cachedItems(String(active.revisionId));
    return items ? studiable(items) : null;
  }

  /** @param {() => boolean} isCurrent */
  async function restore(isCurrent) {
    const active = app.book.ownBook();
    if (!active) return;
    const revisionId = String(active.revisionId);
    app.catalog.ensureBookCatalog('word').catch(warn('Book catalogue unavailable'));
    try {
      // The assignment's refusal is the more telling one, so it is heard first.
      const reading = revisions.readRevision(active.wordbookId, revisionId);
      reading.catch(() => {});
      const assignment = active.assignment && (await currentAssignment(active.assignment.id, revisionId));
      const { source, items } = await reading;
      if (!items.length) throw errorWith('当前词书版本不可访问，请重新选择词书', { status: 403 });
      if (!isCurrent()) return;
      Object.assign(app.state.library, {
        activeUserWordbookTitle: source.title || DEFAULT_TITLE,
        activeUserWordbookSourceOwnerId: source.ownerId,
        activeUserWordbookAudience: source.audience,
        activeUserAssignment: assignment,
      });
      install(studiable(items), 'fresh');
      await app.studyItems.warmOptionCandidates(items);
    } catch (error) {
      if (!isCurrent()) return;
      if (isDenial(error)) giveUp(revisionId);
      else if (await installCached(isCurrent)) return;
      throw error;
    }
  }

  /**
   * @param {string} assignmentId
   * @param {string} revisionId
   */
  async function currentAssignment(assignmentId, revisionId) {
    const assignments = (await app.cloud.getUserWordbooks('assigned')).map((book) => book.assignment);
    const assignment = assignments.find(
      ({ id, revision_id }) => id === assignmentId && revision_id === revisionId,
    );
    if (assignment && allowsStudy(assignment)) return assignment;
    throw errorWith('词书布置已取消或尚未开始，请重新选择词书', { status: 403 });
  }

  /** @param {() => boolean} isCurrent */
  async function installCached(isCurrent) {
    const cached = cachedItems();
    if (!cached?.length) return false;
    const items = await revisions.withCompleteEntries(cached).catch(() => cached);
    if (!isCurrent()) return true;
    if (app.library.condition.cacheState !== 'offline') app.toast('当前显示本机缓存');
    install(items, 'offline');
    await app.studyItems.warmOptionCandidates(items);
    return true;
  }

  /** @param {string} revisionId The learner may no longer read it, so nothing of it stays in use. */
  function giveUp(revisionId) {
    books.dropBooks((book) => userWordbookRevisionId(book) === revisionId);
    revisions.dropCache(revisionId);
    app.studyItems.forget((item) => item.revisionId === revisionId);
    app.library.deactivateOwnBook();
    Object.assign(app.state.study, {
      session: null,
      question: null,
      feedback: null,
      undo: null,
      phase: 'QUESTION',
    });
    app.saveState();
  }

  app.library.setOwnBookSource({ cachedItems, restore });

  return { requestUserWordbookStudy, activateUserWordbookStudy };
}

/**
 * Two rows can stand for one official word, which has one progress record. The first speaks for it.
 * @param {readonly StudyItem[]} items
 */
function studiable(items) {
  const seen = new Set(['']);
  return items.filter((item) => {
    const identity = studyItemCacheKey(item);
    return item.word && !seen.has(identity) && seen.add(identity);
  });
}
