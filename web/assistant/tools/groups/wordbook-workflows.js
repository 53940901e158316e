// One instruction from a source to a saved, assigned or studied book.

import { failure } from '../../failure.js';
import { needsInput } from '../../results.js';
import { resolveStudents } from '../accounts.js';
import { linksToBook, sameJson } from '../authoring/saving.js';
import { assignment, entryOptions, instructions, sourceRef, title } from '../authoring/schemas.js';
import { TEACHERS, requireRole } from '../definition.js';
import { boolean, enumeration, id, integer, invalidArguments, object, strings } from '../schema.js';
import { normalized } from '../values.js';
import { fixedWorkflow } from '../workflow.js';
import { assignmentDates, namesOf } from './assignments.js';

/** @import { Row, ToolCall, ToolGroup } from '../types.js' */
/** @import { Steps } from '../workflow.js' */

const CREATION = {
  kind: 'wordbook-workflow',
  wording: {
    codePrefix: 'WORDWORKFLOW',
    noOperation: '创建词书需要稳定的操作编号',
    conflict: '同一创建操作不能用于不同词书或学生',
    invalidResult: '词书任务返回无效结果',
    failed: '词书任务未完成',
    missing: '词书任务所需操作暂不可用',
  },
};

/** @type {ToolGroup} */
export const wordbookWorkflows = () => [
  {
    name: 'create_wordbook',
    title: '创建词书',
    description:
      '一次取材/生成、保存并可选assignment布置/activate开始背。先确认唯一授权学生；sourceRef附录保留全表、favorite_wordbook的id可default/本名/all、weak_words用me、error_history为错词。三态displayFormat:with_forms，不要例句includeExamples:false；无附件source默认source模式，主题/附件默认generate。无assignment保存本人；默认30/日，不造截止日期。',
    inputSchema: object(
      {
        title,
        mode: enumeration('source', 'generate'),
        sourceRef,
        instructions,
        attachmentIds: strings,
        quantity: integer(),
        allowSupplementaryExamples: boolean,
        ...entryOptions,
        activate: boolean,
        startStudy: boolean,
        assignment,
      },
      ['title'],
    ),
    preserveOnEdit: true,
    planningHints:
      '整理成一本 不规则动词 生成词书 创建词书 新建词书 布置词书 收藏转 收藏变 制成 做成 词本 收藏本 正在背 wordbook'.split(
        ' ',
      ),
    run: (args, call) =>
      fixedWorkflow('wordbook', args, call, (steps) => create(args, call, steps), CREATION),
  },
  {
    name: 'assign_existing_wordbook',
    title: '布置已有词书',
    description:
      '一次完成已有词书布置：按学生姓名和词书名称解析唯一真实对象，检查当前教师/管理员权限，锁定所选不可变版本，调用原布置并回读。默认每天30个、不造截止日期。只布置当前账号已有的自建教学词书，不复制词书，也不用模型逐步查目录和传ID；整条命令可completeAfterTools:true。',
    inputSchema: object({ wordbookQuery: title, wordbookId: id, revisionId: id, assignment }, ['assignment']),
    roles: TEACHERS,
    preserveOnEdit: true,
    planningHints: ['布置', '分配词书', '已有词书', '给学生'],
    run: (args, call) =>
      fixedWorkflow('assign_existing_wordbook', args, call, (steps) => assignExisting(args, call, steps)),
  },
];

/**
 * The arguments of assign_wordbook. They are settled first, so that nothing is made for an unclear request.
 * @type {(call: ToolCall, steps: Steps, asked: Row) => Promise<ToolArguments>}
 */
async function settledTerms(call, steps, { studentQuery, studentIds: given, completionDays, ...rest }) {
  requireRole(call, TEACHERS);
  const studentIds = (await resolveStudents(call, { studentQuery, studentIds: given })).map(
    (student) => student.id,
  );
  const terms = { ...rest, studentIds, durationDays: completionDays };
  assignmentDates(terms);
  const first = await steps.run('students', async () => ({ studentIds }));
  if (!sameJson(first.studentIds, studentIds))
    throw failure('STUDENT_SCOPE_DENIED', '接收学生已变化，请重新指定账号');
  return terms;
}

/** @param {Row[]} items */
const choices = (items) => ({ options: items.map((item) => ({ label: item.title, value: item.id })) });

/** @type {(args: ToolArguments, call: ToolCall, steps: Steps) => Promise<ToolResult>} */
async function create(args, call, steps) {
  const terms = args.assignment && (await settledTerms(call, steps, args.assignment));
  const draft = await makeDraft(args, steps);
  if (draft.requiresInput) return draft;
  const { draftId, itemCount } = draft;
  if (!draftId || !(itemCount > 0) || draft.complete !== true)
    throw failure('WORDWORKFLOW_DRAFT_UNCONFIRMED', '没有得到完整有效的词书草稿');
  if (draft.remaining || itemCount < args.quantity) {
    const counts = { draftId, actualQuantity: itemCount, requestedQuantity: args.quantity };
    return needsInput(`目前只有${itemCount}个有效词条，尚未满足原要求，请补充资料或明确调整数量`, counts);
  }

  const saved = await steps.tool('saved', 'save_wordbook', { draftId }, (result) => {
    const isSaved = result.saved && result.verified && result.complete && result.itemCount === itemCount;
    if (!isSaved || !result.wordbookId || !result.revisionId)
      throw failure('WORDWORKFLOW_SAVE_UNCONFIRMED', '词书保存尚未得到权威确认');
  });
  const book = { wordbookId: saved.wordbookId, revisionId: saved.revisionId };
  const savedAnd = `已保存《${saved.title}》（共${saved.itemCount}个词条）并`;
  if (terms) {
    const assigned = await steps.tool('assigned', 'assign_wordbook', { ...book, ...terms }, (result) => {
      if (!isAssigned(result, book.revisionId, terms.studentIds))
        throw failure('WORDWORKFLOW_ASSIGN_UNCONFIRMED', '词书已保存，布置尚未得到权威确认，请继续原任务');
    });
    const summary = `${saved.summary}，并布置给${namesOf(assigned.students)}，每天${assigned.dailyNewWords}个`;
    return { ...saved, assigned: true, assignment: assigned, summary };
  }
  if (args.startStudy) {
    await steps.tool('started', 'start_practice', { mode: 'new', ...book }, (result) => {
      if (!result.started || !result.verified || result.wordbookId !== book.wordbookId)
        throw failure('WORDWORKFLOW_START_UNCONFIRMED', '词书已保存，学习尚未成功启动，请继续原任务');
    });
    return { ...saved, started: true, summary: `${savedAnd}开始学习` };
  }
  if (args.activate) {
    await steps.tool('activated', 'open_wordbook', { ...book, activate: true }, (result) => {
      if (!result.activated || !result.verified)
        throw failure('WORDWORKFLOW_ACTIVATE_UNCONFIRMED', '词书已保存，尚未设为当前在背词书，请继续原任务');
    });
    return { ...saved, activated: true, summary: `${savedAnd}设为当前在背词书` };
  }
  return saved;
}

/**
 * The draft's summary, or a question.
 * @type {(args: ToolArguments, steps: Steps) => Promise<ToolResult>}
 */
async function makeDraft(args, steps) {
  const { mode, attachmentIds, quantity, displayFormat, includeExamples, includePhrases } = args;
  const source = args.sourceRef && { displayFormat, includeExamples, includePhrases, ...args.sourceRef };
  if (source?.kind === 'appendix') {
    const { items } = await steps.tool('source', 'list_builtin_content', {
      kind: 'appendix',
      query: source.id,
    });
    if (!items.length) return needsInput('没有找到这份内置资料，请提供实际名称');
    if (items.length > 1) return needsInput('找到多个附录，请指定要整理的那一项', choices(items));
    source.id = items[0].id;
  }

  const isCopyable = source && !attachmentIds?.length;
  if (mode === 'source' && !isCopyable) throw invalidArguments('原资料模式需要sourceRef且不能同时添加附件');
  if (mode !== 'generate' && isCopyable)
    return steps.tool('draft', 'prepare_wordbook', {
      title: args.title,
      sourceRef: { limit: quantity, ...source },
    });

  if (!args.instructions?.trim() && !attachmentIds?.length && !source)
    return needsInput('请提供词书主题或要整理的资料');
  return steps.tool('draft', 'generate_wordbook', {
    ...{ title: args.title, sourceRef: source, attachmentIds, quantity },
    instructions: args.instructions?.trim() || `将所选资料整理成《${args.title}》完整词书`,
    allowSupplementaryExamples: args.allowSupplementaryExamples,
  });
}

/** @type {(books: Row[], args: ToolArguments) => Row[]} */
function booksMeant(books, { wordbookId, wordbookQuery }) {
  if (wordbookId) return books.filter((book) => book.id === wordbookId);
  const name = normalized(wordbookQuery);
  const exact = books.filter((book) => normalized(book.title) === name);
  return exact.length ? exact : books.filter((book) => normalized(book.title).includes(name));
}

/** @type {(args: ToolArguments, call: ToolCall, steps: Steps) => Promise<ToolResult>} */
async function assignExisting(args, call, steps) {
  const terms = await settledTerms(call, steps, args.assignment);
  if (!args.wordbookId && !normalized(args.wordbookQuery)) return needsInput('请指定要布置的已有词书名称');

  const { wordbooks } = await steps.tool('wordbook-directory', 'list_wordbooks', {});
  const assignable = wordbooks.filter(
    (/** @type {Row} */ book) => book.catalog_scope === 'teacher' && !book.archived_at,
  );
  const matches = booksMeant(assignable, args);
  if (!matches.length) return needsInput('未找到当前账号有权布置的已有词书');
  if (matches.length > 1) return needsInput('有多本同名或相近词书，请选择要布置的那一本', choices(matches));

  const book = { wordbookId: matches[0].id, revisionId: args.revisionId || matches[0].current_revision_id };
  if (!book.revisionId) throw failure('REVISION_NOT_FOUND', '所选词书没有可布置版本');
  const assigned = await steps.tool('assignment', 'assign_wordbook', { ...book, ...terms }, (result) => {
    if (!isAssigned(result, book.revisionId, terms.studentIds))
      throw failure('WORKFLOW_ASSIGN_UNCONFIRMED', '布置尚未得到权威确认');
  });
  return { ...assigned, ...book, verified: true, links: linksToBook(assigned.title, book) };
}

/**
 * One assignment of that revision for each student, as the service answered it.
 * @type {(result: ToolResult, revisionId: string, studentIds: string[]) => boolean}
 */
function isAssigned(result, revisionId, studentIds) {
  const assignments = Array.isArray(result.assignments) ? result.assignments : [];
  const assignedTo = new Set(
    assignments.filter((row) => row?.revision_id === revisionId).map((row) => row.student_id),
  );
  return (
    result.assigned === true &&
    assignments.length === studentIds.length &&
    studentIds.every((studentId) => assignedTo.has(studentId))
  );
}
