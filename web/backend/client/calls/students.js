import { DAY_MS } from '../../../lib/dates.js';
import { isActiveDay } from '../../../lib/day-counters.js';
import { errorDetails, errorWith } from '../../../lib/errors.js';
import { chunks, unique } from '../../../lib/values.js';
import { missingColumns } from '../column-fallback.js';
import { isNotFound, signInFirst } from '../failures.js';
import { RECORD_PAGE_SIZE, RETURN_ROWS, boundedInteger, columns, isoTime, query } from '../query.js';
import { eventCalls } from './events.js';
import { peopleCalls } from './people.js';
import { progressCalls } from './progress.js';
import { settingsCalls } from './settings.js';
import { studyDayCalls } from './study-days.js';

/** @import { CallOptions, Row } from '../types.js' */

const TASK_COLUMNS = columns`id student_id teacher_id book_id daily_new_words review_mode start_date due_date note
  status created_at updated_at`;
const RECENT_STUDY_COLUMNS = columns`user_id study_date new_words reviewed_words study_seconds total_actions
  phrase_total_actions updated_at`;
const USERS_PER_READ = 100;
const RECENT_DAYS_PER_READ = 500;
const CLOSED_TASK_STATUSES = ['completed', 'expired', 'cancelled'];
const LONGEST_TASK_NOTE = 500;
const RECORD_LIMITS = { min: 1, max: 30, fallback: 30 };
const DASHBOARD_EVENT_DAYS = 35;

/**
 * One stray row discards the whole answer: one student's data must never be shown as another's.
 * @param {boolean} inScope
 * @param {string} message
 * @param {string} [code]
 */
function assertScope(inScope, message, code = 'STUDENT_SCOPE_MISMATCH') {
  if (!inScope) throw errorWith(message, { code });
}

/**
 * What a teacher reads about a student, and the tasks they set.
 * @param {import('../core.js').Core} cloud
 */
export function studentCalls(cloud) {
  /** @type {(studentId: string, options?: CallOptions) => Promise<Row[]>} */
  async function getLearningTasksForStudent(studentId, options) {
    const call = cloud.pinned(options);
    try {
      await cloud.membershipRpc('expire_learning_tasks', {}, call);
      const tasks = query`learning_tasks?select=${TASK_COLUMNS}&student_id=eq.${studentId}&order=created_at.desc`;
      return await cloud.pagedRest(tasks, undefined, call);
    } catch (error) {
      if (isNotFound(error) || missingColumns(error, ['learning_tasks', ...TASK_COLUMNS]).length) return [];
      throw error;
    }
  }

  /** @type {(studentId: string, options?: CallOptions) => Promise<Row[]>} */
  async function getStudentAssignedWordbookProgress(studentId, options) {
    const items = query`rpc/get_student_assigned_wordbook_progress?p_student_id=${studentId}`;
    const rows = await cloud.pagedRest(
      `${items}&order=assignment_id,revision_item_id`,
      RECORD_PAGE_SIZE,
      options,
    );
    const inScope = rows.every(
      ({ student_id, assignment, wordbook, progress }) =>
        student_id === studentId &&
        assignment?.student_id === studentId &&
        assignment.revision_id === wordbook?.revision_id &&
        (!progress || progress.user_id === studentId),
    );
    assertScope(inScope, '学生词书数据作用域校验失败，请返回后重试');
    return rows;
  }

  /**
   * Newest first, and for each user at least as far back as their last day of study: never whole histories.
   * @type {(ids: string[], call: CallOptions) => Promise<Row[]>}
   */
  async function recentDaysOf(ids, call) {
    const days = query`study_daily?select=${RECENT_STUDY_COLUMNS}&order=study_date.desc,user_id`;
    const wanted = new Set(ids);
    /** @type {Row[]} */
    const rows = [];
    while (wanted.size) {
      const users = [...wanted].map(encodeURIComponent).join(',');
      const offset = rows.filter((row) => wanted.has(row.user_id)).length;
      /** @type {Row[]} */
      const page = await cloud.rest(
        `${days}&user_id=in.(${users})&limit=${RECENT_DAYS_PER_READ}&offset=${offset}`,
        call,
      );
      rows.push(...page);
      if (page.length < RECENT_DAYS_PER_READ) break;
      for (const row of page.filter(isActiveDay)) wanted.delete(row.user_id);
    }
    return rows;
  }

  return {
    getLearningTasksForStudent,
    getStudentAssignedWordbookProgress,

    /** @type {(ids: string[], options?: CallOptions) => Promise<Row[]>} */
    async getRecentStudyForUsers(ids, options) {
      const call = cloud.pinned(options);
      const rows = [];
      for (const batch of chunks(unique(ids), USERS_PER_READ))
        rows.push(...(await recentDaysOf(batch, call)));
      return rows;
    },

    /** @type {(row: Row, options?: CallOptions) => Promise<Row | null>} */
    async createLearningTask(row, options) {
      const { user, call } = await cloud.requireOwner(options);
      const body = {
        student_id: row.student_id,
        teacher_id: user.id,
        book_id: row.book_id,
        daily_new_words: row.daily_new_words,
        review_mode: row.review_mode || 'auto',
        start_date: row.start_date,
        due_date: row.due_date || null,
        note: [...String(row.note ?? '')].slice(0, LONGEST_TASK_NOTE).join(''),
        status: 'active',
      };
      return (
        (await cloud.rest('learning_tasks', { ...call, method: 'POST', body, prefer: RETURN_ROWS }))?.[0] ??
        null
      );
    },

    /** @type {(taskId: string, status: string, options?: CallOptions) => Promise<void>} */
    async updateLearningTaskStatus(taskId, status, options) {
      if (!CLOSED_TASK_STATUSES.includes(status)) throw new Error('Invalid task status');
      const body = { status, updated_at: cloud.nowIso() };
      await cloud.rest(query`learning_tasks?id=eq.${taskId}`, { ...options, method: 'PATCH', body });
    },

    /** @type {(userId: string, limit?: number, options?: CallOptions) => Promise<Row[]>} */
    async getRecentLearningRecords(userId, limit, options) {
      const body = { p_student_id: userId, p_limit: boundedInteger(limit, RECORD_LIMITS) };
      /** @type {Row[]} */
      const rows = (await cloud.membershipRpc('get_student_recent_learning_records', body, options)) ?? [];
      const inScope = rows.every((row) => row.user_id === userId);
      assertScope(inScope, '学生答题记录作用域校验失败，请返回后重试');
      return rows;
    },

    /** @type {(studentId: string, options?: CallOptions) => Promise<Row[]>} */
    async getStudentWeakItems(studentId, options) {
      /** @type {Row[]} */
      const rows =
        (await cloud.membershipRpc('get_student_weak_items', { p_student_id: studentId }, options)) ?? [];
      const inScope = rows.every((row) => row.student_id === studentId && row.owner_id === studentId);
      assertScope(inScope, '学生重点加强数据作用域校验失败，请返回后重试', 'STUDENT_WEAK_SCOPE_MISMATCH');
      return rows;
    },

    /**
     * @param {string} studentId
     * @param {CallOptions} [options]
     */
    async getStudentDashboard(studentId, options) {
      const call = cloud.pinned(options);
      const eventsSince = isoTime(cloud.platform.now() - DASHBOARD_EVENT_DAYS * DAY_MS);
      const [profiles, progress, daily, settings, learningEvents, tasks, assignedWordbookProgress] =
        await Promise.all([
          peopleCalls(cloud).getProfilesByIds([studentId], call),
          progressCalls(cloud).getProgressHistory(studentId, null, call),
          studyDayCalls(cloud).getDailyHistory(studentId, null, call),
          settingsCalls(cloud).getSettingsForUser(studentId, call),
          eventCalls(cloud).getLearningEventsHistory(studentId, null, eventsSince, call),
          getLearningTasksForStudent(studentId, call),
          getStudentAssignedWordbookProgress(studentId, call),
        ]);
      const owners = [
        ...profiles.map((profile) => profile.id),
        ...[progress, daily, settings ?? [], learningEvents].flat().map((row) => row.user_id),
        ...tasks.map((task) => task.student_id),
      ];
      const inScope = owners.every((owner) => owner === studentId);
      assertScope(inScope, '学生数据作用域校验失败，请返回后重试');
      const profile = profiles.at(0) ?? null;
      return { profile, progress, daily, settings, learningEvents, tasks, assignedWordbookProgress };
    },

    /** @type {(action: string, data?: object, options?: CallOptions) => Promise<Row>} */
    async wordCoaching(action, data = {}, options) {
      if (!cloud.sessionUserId() || !cloud.session?.access_token) throw signInFirst();
      try {
        return await cloud.serverFunction('word-coaching', { action, data }, options);
      } catch (error) {
        const context = errorDetails(error).data?.context;
        throw context && error instanceof Error ? Object.assign(error, { context }) : error;
      }
    },
  };
}
