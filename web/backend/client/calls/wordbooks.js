import { randomEventId } from '../../../lib/ids.js';
import { RECORD_PAGE_SIZE, boundedInteger, columns, firstRowBy, query } from '../query.js';
import { inputTextOf } from './lookups.js';

/** @import { CallOptions, Row } from '../types.js' */

/**
 * @typedef {object} WordbookRequest
 * @property {string} title
 * @property {Row[]} items
 * @property {string} [requestId] a repeated id is the same request
 * @property {string} [description]
 * @property {string} [sourceType]
 * @property {boolean} [completeImport]
 * @property {string | null} [wordbookId]
 * @property {string | null} [expectedRevisionId]
 */

const BOOKS = query`user_wordbooks?select=${columns`id owner_id title description audience source_type
  current_revision_id archived_at created_at updated_at`}`;
const REVISIONS = query`user_wordbook_revisions?select=${columns`id wordbook_id version_no status item_count
  content_hash title_snapshot description_snapshot source_type_snapshot created_at published_at updated_at`}`;

const PAGE_LIMITS = { min: 1, max: 500, fallback: 500 };
const DEFAULT_DAILY_NEW_WORDS = 30;
const LONGEST_ITEM_TEXT = 300;
const LONGEST_ITEM_MEANING = 1000;

/**
 * The word books that learners and teachers make themselves.
 * @param {import('../core.js').Core} cloud
 */
export function wordbookCalls(cloud) {
  /**
   * The rows that a column of other rows points to, by id.
   * @param {string} table
   * @param {Row[]} rows
   * @param {string} column
   * @param {CallOptions} call
   */
  async function referenced(table, rows, column, call) {
    const ids = rows.map((row) => row[column]);
    return firstRowBy(await cloud.rowsByIds(table, 'id', ids, { ...call, pageSize: RECORD_PAGE_SIZE }), 'id');
  }

  /**
   * @param {string} ownerId
   * @param {string} scope
   * @param {CallOptions} call
   */
  async function ownBooks(ownerId, scope, call) {
    const audience = scope === 'teacher' ? 'audience=eq.teacher' : 'audience=eq.personal&archived_at=is.null';
    const owned = BOOKS + query`&owner_id=eq.${ownerId}` + `&${audience}&order=updated_at.desc,id`;
    const books = await cloud.pagedRest(owned, RECORD_PAGE_SIZE, call);
    const revisions = await referenced(REVISIONS, books, 'current_revision_id', call);
    return books.map((book) => catalogBook(book, revisions.get(book.current_revision_id), scope));
  }

  /**
   * @param {string} studentId
   * @param {boolean} includeCancelled
   * @param {CallOptions} call
   */
  async function assignedBooks(studentId, includeCancelled, call) {
    const assigned =
      query`user_wordbook_assignments?select=*&student_id=eq.${studentId}&order=created_at.desc,id` +
      (includeCancelled ? '' : '&status=neq.cancelled');
    const assignments = await cloud.pagedRest(assigned, RECORD_PAGE_SIZE, call);
    const revisions = await referenced(REVISIONS, assignments, 'revision_id', call);
    const books = await referenced(BOOKS, [...revisions.values()], 'wordbook_id', call);
    return assignments.flatMap((assignment) => {
      const revision = revisions.get(assignment.revision_id);
      const book = books.get(revision?.wordbook_id);
      return book ? [{ ...catalogBook(book, revision, 'assigned'), assignment }] : [];
    });
  }

  return {
    /** @type {(request: WordbookRequest, options?: CallOptions) => Promise<Row>} */
    async createTeacherWordbook(request, options) {
      return cloud.membershipRpc('create_and_publish_teacher_wordbook', wordbookBody(request), options);
    },

    /** @type {(request: WordbookRequest, options?: CallOptions) => Promise<Row>} */
    async publishTeacherWordbookRevision(request, options) {
      const body = {
        ...wordbookBody(request),
        p_wordbook_id: request.wordbookId,
        p_expected_revision_id: request.expectedRevisionId ?? undefined,
      };
      return cloud.membershipRpc('publish_teacher_wordbook_revision', body, options);
    },

    /** @type {(request: WordbookRequest, options?: CallOptions) => Promise<Row>} */
    async createPersonalWordbook(request, options) {
      const body = { p_request: wordbookBody(request), p_complete_import: Boolean(request.completeImport) };
      return cloud.membershipRpc('create_member_personal_wordbook', body, options);
    },

    /** @type {(request: WordbookRequest, options?: CallOptions) => Promise<Row>} */
    async publishPersonalWordbookRevision(request, options) {
      checkWordbookRequest('publishPersonalWordbookRevision', request);
      const body = {
        p_request: { ...wordbookBody(request), p_wordbook_id: request.wordbookId },
        p_complete_import: Boolean(request.completeImport),
        p_expected_revision_id: request.expectedRevisionId,
      };
      return cloud.membershipRpc('publish_personal_wordbook_revision', body, options);
    },

    /**
     * @param {{ revisionId: string, studentIds: string[], startDate: string, dueDate?: string | null, dailyNewWords?: number }} request
     * @param {CallOptions} [options]
     */
    assignTeacherWordbook({ revisionId, studentIds, startDate, dueDate, dailyNewWords }, options) {
      const body = {
        p_revision_id: revisionId,
        p_student_ids: studentIds,
        p_start_date: startDate,
        p_due_date: dueDate || null,
        p_daily_new_words: dailyNewWords || DEFAULT_DAILY_NEW_WORDS,
      };
      return cloud.membershipRpc('assign_teacher_wordbook', body, options);
    },

    /** @type {(assignmentId: string, options?: CallOptions) => Promise<Row>} */
    cancelTeacherWordbookAssignment(assignmentId, options) {
      return cloud.membershipRpc(
        'cancel_teacher_wordbook_assignment',
        { p_assignment_id: assignmentId },
        options,
      );
    },

    /** @type {(options?: CallOptions) => Promise<Row>} */
    getTeacherContentDashboard(options) {
      return cloud.membershipRpc('get_teacher_content_dashboard', {}, options);
    },

    /**
     * @param {'mine' | 'teacher' | 'assigned'} [scope]
     * @param {CallOptions & { includeCancelled?: boolean }} [options]
     * @returns {Promise<Row[]>}
     */
    async getUserWordbooks(scope = 'mine', { includeCancelled = false, ...options } = {}) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      return scope === 'assigned'
        ? assignedBooks(user.id, includeCancelled, call)
        : ownBooks(user.id, scope, call);
    },

    /**
     * @param {string} wordbookId
     * @param {CallOptions & { revisionId?: string | null, limit?: number, offset?: number, singlePage?: boolean }} [options]
     * @returns {Promise<Row & { items: Row[] }>}
     */
    async getUserWordbookItems(wordbookId, { revisionId, limit, offset = 0, singlePage, ...options } = {}) {
      const call = cloud.pinned(options);
      const items = [];
      let revision = revisionId || null;
      for (;;) {
        const body = {
          p_wordbook_id: wordbookId,
          p_revision_id: revision,
          p_limit: boundedInteger(limit, PAGE_LIMITS),
          p_offset: offset + items.length,
        };
        const page = await cloud.membershipRpc('read_user_wordbook_page', body, call);
        items.push(...(page?.items ?? []));
        if (singlePage || !page?.pagination?.has_more || !page.items?.length) return { ...page, items };
        // A revision published meanwhile must not supply the later pages.
        revision ??= page.revision?.id ?? null;
      }
    },

    /**
     * @param {string} revisionItemId
     * @param {string} displayText
     * @param {string} meaningZh
     * @param {CallOptions} [options]
     * @returns {Promise<Row>}
     */
    async correctUserWordbookItem(revisionItemId, displayText, meaningZh, options) {
      if (!revisionItemId) throw new Error('词条身份无效，请刷新后重试');
      const body = {
        p_revision_item_id: revisionItemId,
        p_display_text: checkedText(displayText, LONGEST_ITEM_TEXT, '单词或词组须为 1–300 个字符'),
        p_meaning_zh: checkedText(meaningZh, LONGEST_ITEM_MEANING, '中文释义须为 1–1000 个字符'),
      };
      return cloud.membershipRpc('correct_user_wordbook_item', body, options);
    },

    /** @type {(revisionItemId: string, options?: CallOptions) => Promise<Row>} */
    getUserWordbookItemCorrections(revisionItemId, options) {
      const body = { p_revision_item_id: revisionItemId };
      return cloud.membershipRpc('list_user_wordbook_item_corrections', body, options);
    },

    /**
     * @param {string} wordbookId
     * @param {boolean} [archived]
     * @param {CallOptions} [options]
     */
    archiveUserWordbook(wordbookId, archived = true, options) {
      const body = { p_wordbook_id: wordbookId, p_archived: archived };
      return cloud.membershipRpc('set_user_wordbook_archived', body, options);
    },
  };
}

/**
 * Throws what the method would throw before sending anything, for a caller that sends it later.
 * @param {string} method
 * @param {WordbookRequest} request
 */
export function checkWordbookRequest(method, request) {
  if (method === 'publishPersonalWordbookRevision' && !(request.wordbookId && request.expectedRevisionId)) {
    throw new Error('请先读取当前个人词书版本');
  }
  wordbookBody(request);
}

/** @param {WordbookRequest} request */
function wordbookBody({ requestId, title, description, sourceType, items }) {
  const entries = (items ?? []).filter(inputTextOf).map((item, index) => ({
    input_text: inputTextOf(item),
    display_text: item.display_text || inputTextOf(item),
    meaning_zh: item.meaning_zh ?? '',
    lexical_type: item.lexical_type ?? null,
    word_id: item.word_id ?? null,
    phrase_id: item.phrase_id ?? null,
    match_status: item.match_status ?? null,
    association_version: item.association_version ?? null,
    source_metadata: item.source_metadata ?? { source_order: index + 1 },
  }));
  if (!entries.length) throw new Error('词书至少需要一个词条');
  return {
    p_request_id: requestId || randomEventId(),
    p_title: String(title ?? '').trim(),
    p_description: String(description ?? '').trim(),
    p_source_type: sourceType || 'pasted_pairs',
    p_items: entries,
  };
}

/**
 * A book is shown as its revision describes it: a student keeps the title that was assigned.
 * @param {Row} book
 * @param {Row | undefined} revision
 * @param {string} scope
 */
function catalogBook(book, revision, scope) {
  return {
    ...book,
    title: revision?.title_snapshot ?? book.title,
    description: revision?.description_snapshot ?? book.description,
    source_type: revision?.source_type_snapshot ?? book.source_type,
    revision: revision ?? null,
    catalog_scope: scope,
  };
}

/**
 * @param {string} value
 * @param {number} longest
 * @param {string} refusal
 */
function checkedText(value, longest, refusal) {
  const text = String(value ?? '').trim();
  if (!text || [...text].length > longest) throw new Error(refusal);
  return text;
}
