// Fills in the export page from one request, and has it save the file.

import { keyOf } from '../../lib/items.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { userWordbookRevision, userWordbookTitle } from '../../lib/user-wordbooks.js';
import { bookDisplayName } from '../../study/library/books.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { bookSources } from './book-source.js';
import { isAboutADay, pickItems } from './export-selection.js';
import { rememberedDirection } from './memories.js';
import { namedStudent } from './students.js';
import { dictationSummary } from './summaries.js';

/** @import { Work } from '../guard.js' */

/** @type {Record<string, ToolArguments | undefined>} */
const SCOPE_ALIASES = {
  today_reviewed: { scope: 'custom', historySource: 'review' },
  today_learned: { scope: 'custom', historySource: 'new' },
  due_review: { scope: 'review' },
  today_new_plan: { scope: 'today' },
};
/** What the export page accepts; the tool's schema refuses the same values first, other callers meet these. */
const ACCEPTED = [
  { key: 'format', values: ['pdf', 'csv'], refusal: '导出格式或默写方向无效' },
  {
    key: 'direction',
    values: ['en_to_zh', 'zh_to_en', 'answers', 'guide'],
    refusal: '导出格式或默写方向无效',
  },
  {
    key: 'scope',
    values: [
      'weak',
      'error_history',
      'learning',
      'consolidating',
      'today',
      'review',
      'custom',
      'mastered',
      'unseen',
      'all',
    ],
    refusal: '词汇范围无效',
  },
  { key: 'answerPolicy', values: ['immediate', 'manual', 'scheduled'], refusal: '答案开放方式无效' },
  { key: 'outputMode', values: ['online', 'offline'], refusal: '试卷类型无效' },
  { key: 'historySource', values: ['new', 'review'], refusal: '历史词汇类型无效' },
];
/** Printed from a book's list of words; they ask no questions. */
const LISTS = ['answers', 'guide'];
const CODE_ID_LENGTH = 20;

const DIRECTION_QUESTION = needsInput(
  '请问这份默写卷需要英译中还是中译英？（如果希望以后默认某一种，也可以直接告诉我“记住默认英译中/中译英”）',
  {
    options: [
      { label: '英译中（给英文写中文）', value: 'en_to_zh' },
      { label: '中译英（给中文写英文）', value: 'zh_to_en' },
    ],
  },
);

/**
 * @param {App} app
 * @param {(owner: string) => import('./memories.js').Memory[]} getPreferences
 * @returns {import('../guard.js').GuardedAction}
 */
export function dictationExporter(app, getPreferences) {
  return async function exportDictation(args, work) {
    /** @type {ToolArguments} */
    const request = { format: 'pdf', ...args, ...SCOPE_ALIASES[args.scope] };
    checkValues(request);
    checkRights(app, request);
    const student = await namedStudent(app, request, work);
    if (request.format === 'pdf') {
      request.direction ??= rememberedDirection(getPreferences(work.owner));
      if (!request.direction) return DIRECTION_QUESTION;
      if (!LISTS.includes(request.direction)) request.outputMode ??= 'online';
    }

    if (request.wordbookQuery && !request.wordbookId) {
      const options = await booksCalled(app, request.wordbookQuery, work);
      if (!options.length) return needsInput('没有找到对应词书，请提供准确名称。');
      if (options.length > 1) return needsInput('请选择要导出的词书。', { options });
      request.wordbookId = options[0].value;
    }
    const needsBook = request.wordbookId || (LISTS.includes(request.direction) && !isAboutADay(request));
    const book = needsBook ? await bookSources(app, work).resolve(request) : null;
    if (student && !book && !isAboutADay(request) && request.scope !== 'weak')
      return needsInput('请选择学生已完成的新学/复习日期，或指定词书；重点加强可直接导出。');
    return exportFrom(app, request, { book, student }, work);
  };
}

/** @type {(request: ToolArguments) => void} */
function checkValues(request) {
  for (const { key, values, refusal } of ACCEPTED)
    if (request[key] !== undefined && !values.includes(request[key]))
      throw failure('INVALID_ARGUMENTS', refusal);
}

/** @type {(app: App, request: ToolArguments) => void} */
function checkRights(app, { answerPolicy = 'immediate', direction, openAt }) {
  if (!canManageTeacherContent(app.getProfile())) {
    if (answerPolicy !== 'immediate')
      throw failure('ASSISTANT_ROLE_DENIED', '当前账号不能设置此答案开放方式');
    if (direction === 'guide') throw failure('ASSISTANT_ROLE_DENIED', '教师提纲仅供教师和管理员使用');
  }
  if (answerPolicy === 'scheduled' && !(Date.parse(openAt) > Date.now()))
    throw failure('INVALID_ARGUMENTS', '定时开放须指定未来时间');
}

/** @type {(app: App, query: string, work: Work) => Promise<AssistantChoice[]>} */
async function booksCalled(app, query, work) {
  const { officialBooks, userBooks } = bookSources(app, work);
  const books = [
    ...(await officialBooks()).map(({ book }) => ({
      id: book.id,
      code: book.code,
      names: [bookDisplayName(book), book.name],
    })),
    ...(await userBooks(true)).map((book) => ({ id: book.id, code: '', names: [userWordbookTitle(book)] })),
  ];
  const wanted = keyOf(query);
  const exact = books.filter(({ id, code, names }) => [id, code, ...names].map(keyOf).includes(wanted));
  const partial = books.filter(({ names }) => names.some((name) => keyOf(name).includes(wanted)));
  const byId = new Map((exact.length ? exact : partial).map(({ id, names }) => [id, names[0]]));
  return [...byId].map(([value, label]) => ({ label, value }));
}

/** @type {(app: App, request: ToolArguments, subject: import('./export-selection.js').Subject, work: Work) => Promise<ToolResult>} */
async function exportFrom(app, request, subject, work) {
  const { dictation } = app;
  const { title, outputMode, answerPolicy, direction, openAt, format } = request;
  await work.settled(app.library.loadLibrary());
  dictation.setTeacherDictationSource(null);
  const picked = await pickItems(app, request, subject, work);

  app.navigateTo('export');
  const range = picked ? offer(app, picked, request, subject) : { scope: request.scope };
  const command = { ...range, title, outputMode, answerPolicy, direction, openAt, format };
  const result = await work.settled(dictation.executeExportCommand(command, work.context));
  if (result?.exported !== true)
    throw failure('ASSISTANT_EXPORT_NOT_CONFIRMED', '导出尚未完成，请检查导出提示');
  return {
    ...result,
    summary: dictationSummary(result),
    studentId: subject.student?.id ?? work.owner,
    ...(picked && {
      selection: picked.label,
      actualCount: result.itemCount,
      requestedQuantity: request.quantity,
      historySource: picked.source,
      studyDay: picked.day,
    }),
  };
}

/**
 * Hands the items to the export page, and returns the range that takes them all.
 * @param {App} app
 * @param {import('./export-selection.js').Picked} picked
 * @param {ToolArguments} request
 * @param {import('./export-selection.js').Subject} subject
 */
function offer({ dictation }, { book, ...selection }, { direction = 'en_to_zh' }, { student }) {
  const isList = LISTS.includes(direction);
  if (!book && !isList) {
    dictation.setCustomDictationSelection(selection);
    return { scope: 'custom' };
  }
  const { items, label } = selection;
  dictation.setTeacherDictationSource({
    title: label,
    items,
    code: `assistant_${(book?.id ?? selection.day ?? '').slice(0, CODE_ID_LENGTH)}`,
    wordbookId: book?.id,
    revisionId: book?.revisionId ?? undefined,
    versionNo: userWordbookRevision(book?.userWordbook)?.version_no ?? 1,
    coaching: isList || student !== null,
    printType: direction,
    studentName: student?.name,
    officialBookKey: book?.officialBookKey,
  });
  return { scope: 'all', rangeStart: 1, rangeEnd: items.length };
}
