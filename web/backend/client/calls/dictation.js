import { columns, firstRowBy, isoTime, query } from '../query.js';

/** @import { Moment } from '../../../lib/dates.js' */
/** @import { CallOptions, Row } from '../types.js' */

/**
 * @typedef {object} DictationPackage
 * @property {string} title
 * @property {string} direction
 * @property {string} answerPolicy
 * @property {Row[]} items
 * @property {Moment | null} [scheduledOpenAt]
 * @property {string | null} [sourceRevisionId]
 * @property {Moment | null} [tokenExpiresAt]
 */

const PAPER_COLUMNS = columns`id title direction answer_policy scheduled_open_at opened_at status item_count
  source_revision_id`;

/** @param {Moment | null | undefined} moment */
const optionalTime = (moment) => (moment ? isoTime(moment) : null);

/** @param {import('../core.js').Core} cloud */
export function dictationCalls(cloud) {
  /** @type {(name: string) => (paperId: string, options?: CallOptions) => Promise<Row>} */
  const onPaper = (name) => (paperId, options) => cloud.membershipRpc(name, { p_paper_id: paperId }, options);

  return {
    /**
     * Which official books this account's export page may turn into papers.
     * @type {(options?: CallOptions) => Promise<import('../../../lib/export-policy.js').ExportPolicy>}
     */
    getDictationExportPolicy: (options) => cloud.membershipRpc('get_dictation_export_policy', {}, options),
    /** @type {(options?: CallOptions) => Promise<import('../../../lib/export-policy.js').ExportPolicy>} */
    adminGetDictationExportPolicy: (options) =>
      cloud.membershipRpc('admin_get_dictation_export_policy', {}, options),
    /** @type {(allowAllBooks: boolean, allowedBookKeys: string[], options?: CallOptions) => Promise<Row>} */
    adminSaveDictationExportPolicy: (allowAllBooks, allowedBookKeys, options) =>
      cloud.membershipRpc(
        'admin_save_dictation_export_policy',
        { p_allow_all_books: allowAllBooks, p_allowed_book_keys: allowedBookKeys },
        options,
      ),

    revokeDictationAccessToken: onPaper('revoke_dictation_access_token'),
    deleteDictationPaper: onPaper('delete_dictation_paper'),
    readAssignedDictationForAssessment: onPaper('read_assigned_dictation_for_assessment'),
    openDictationAnswers: onPaper('open_dictation_answers'),
    skipDictationSelfAssessment: onPaper('skip_dictation_self_assessment'),

    /** @type {(paper: DictationPackage, options?: CallOptions) => Promise<Row>} */
    async createDictationPackage(paper, options) {
      const body = {
        p_title: paper.title.trim(),
        p_direction: paper.direction,
        p_answer_policy: paper.answerPolicy,
        p_scheduled_open_at: optionalTime(paper.scheduledOpenAt),
        p_items: paper.items,
        p_source_revision_id: paper.sourceRevisionId || null,
        p_token_expires_at: optionalTime(paper.tokenExpiresAt),
      };
      return cloud.membershipRpc('create_dictation_package', body, options);
    },

    /** @type {(token: string, options?: CallOptions) => Promise<Row>} */
    resolveDictationAccessForAssessment(token, options) {
      const body = { p_token: token.trim().toLowerCase() };
      return cloud.membershipRpc('resolve_dictation_access_for_assessment', body, options);
    },

    /** @type {(paperId: string, studentIds: string[], dueAt?: Moment | null, options?: CallOptions) => Promise<Row>} */
    async assignDictationPaper(paperId, studentIds, dueAt, options) {
      const body = { p_paper_id: paperId, p_student_ids: studentIds, p_due_at: optionalTime(dueAt) };
      return cloud.membershipRpc('assign_dictation_paper', body, options);
    },

    /** @type {(paperId: string, answerPolicy: string, openAt?: Moment | null, options?: CallOptions) => Promise<Row>} */
    async setDictationAnswerPolicy(paperId, answerPolicy, openAt, options) {
      const body = {
        p_paper_id: paperId,
        p_answer_policy: answerPolicy,
        p_scheduled_open_at: optionalTime(openAt),
      };
      return cloud.membershipRpc('set_dictation_answer_policy', body, options);
    },

    /** @type {(assignmentId: string, options?: CallOptions) => Promise<Row>} */
    cancelDictationAssignment(assignmentId, options) {
      return cloud.membershipRpc('cancel_dictation_assignment', { p_assignment_id: assignmentId }, options);
    },

    /** @type {(paperId: string, items: Row[], options?: CallOptions) => Promise<Row>} */
    submitDictationSelfAssessment(paperId, items, options) {
      return cloud.membershipRpc(
        'submit_dictation_self_assessment',
        { p_paper_id: paperId, p_items: items },
        options,
      );
    },

    /** @type {(options?: CallOptions) => Promise<Row[]>} */
    async getMyDictationAssignments(options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return [];
      const mine = query`dictation_assignments?select=*&student_id=eq.${user.id}&status=neq.cancelled`;
      const assignments = await cloud.pagedRest(`${mine}&order=created_at.desc`, undefined, call);
      const paperIds = assignments.map((assignment) => assignment.paper_id);
      const papers = await cloud.rowsByIds(
        query`dictation_papers?select=${PAPER_COLUMNS}`,
        'id',
        paperIds,
        call,
      );
      const paperOf = firstRowBy(papers, 'id');
      return assignments.map((assignment) => ({
        ...assignment,
        paper: paperOf.get(assignment.paper_id) ?? null,
      }));
    },
  };
}
