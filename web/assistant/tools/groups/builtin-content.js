import { courseKey } from '../../../courses/course-search.js';
import { isCourseKind, listCourses, readCourses } from '../authoring/courses.js';
import { itemOffset, pageLimit } from '../authoring/schemas.js';
import {
  appendices,
  appendicesNamed,
  notFound,
  officialBooks,
  readSourceTable,
  rowCountOf,
} from '../authoring/source-tables.js';
import { boolean, enumeration, object, text } from '../schema.js';

/** @import { ToolCall, ToolGroup, ToolServices } from '../types.js' */

const search = {
  kind: text(40),
  query: text(160),
  title: text(160),
  scope: enumeration('all', 'junior', 'senior'),
};

/** @type {ToolGroup} */
export const builtinContentTools = (services) => [
  {
    name: 'list_builtin_content',
    title: '查询内置资料',
    description:
      '按query/title查附录、词书、构词、语法目录；scope初中/高中；已知名称可直接read_builtin_content。',
    inputSchema: object(search),
    run: (args, call) => listContent(services, args, call),
  },
  {
    name: 'read_builtin_content',
    title: '读取内置资料',
    description:
      'grammar/knowledge用query/title匹配基础课，不猜ID；多义返回候选。默认规则例句，present:true展示；明确全部才allMatches:true，练习用view:exercises分页。附录用真实id，sourceRef可完整转词书。',
    inputSchema: object(
      {
        ...search,
        id: text(160),
        allMatches: boolean,
        present: boolean,
        view: enumeration('lesson', 'exercises'),
        exerciseOffset: itemOffset,
        exerciseLimit: pageLimit,
      },
      ['kind'],
    ),
    presentResult: true,
    planningHints: ['语法', '从句', '时态', '词根', '前缀', '后缀', '构词'],
    run: (args, call) => readContent(services, args, call),
  },
];

/** @type {(services: ToolServices, args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function listContent(services, args, call) {
  const { kind = 'appendix' } = args;
  const query = args.query || args.title || '';
  if (isCourseKind(kind)) return listCourses(await call.checked(() => services.listCourses(kind)), args);
  if (kind === 'appendix') {
    const tables = appendicesNamed(await appendices(services, call), query);
    return {
      items: tables.map((table) => ({ kind, id: table.id, title: table.title, rowCount: rowCountOf(table) })),
    };
  }
  if (kind !== 'official_wordbook') throw notFound('当前资料暂不支持AI读取');

  const books = (await officialBooks(call)).filter(({ id, code, name }) =>
    [id, code, name].some((label) => courseKey(label).includes(courseKey(query))),
  );
  return {
    items: books.map(({ id, code, name, source_count }) => ({
      kind,
      id,
      code,
      title: name,
      rowCount: source_count,
    })),
  };
}

/** @type {(services: ToolServices, args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function readContent(services, args, call) {
  const { kind } = args;
  if (isCourseKind(kind)) return readCourses(await call.checked(() => services.listCourses(kind)), args);
  const table = await readSourceTable(services, call, { kind, id: args.id || args.query || args.title });
  // A table can hold thousands of rows, and every later planning step would carry them: the model learns what
  // was read and how to use it whole, and the rows are shown only when the learner asked to see them.
  const { id, title } = table;
  const summary = {
    id,
    title,
    rowCount: rowCountOf(table),
    sourceRef: { kind, id },
    sourceDataComplete: true,
  };
  if (!args.present) return { ...summary, modelResult: summary };

  const sections = table.sections.map((section) =>
    [section.title, ...[section.columns, ...section.rows].map((cells) => cells.join(' | '))]
      .filter(Boolean)
      .join('\n'),
  );
  return {
    ...summary,
    presentation: { text: [title, ...sections].filter(Boolean).join('\n\n') },
    modelResult: summary,
  };
}
