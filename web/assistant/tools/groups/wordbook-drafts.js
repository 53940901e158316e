import { normalizeVocabularyText } from '../../../lib/vocabulary-text.js';
import { failure } from '../../failure.js';
import { PAGE_SIZE, pagePosition } from '../authoring/books.js';
import {
  checkedTitle,
  contentOfArguments,
  documentOf,
  draftOnce,
  draftSummary,
  entryKey,
  loadDraft,
  operationKey,
  parsedDocument,
  storeEntries,
} from '../authoring/drafts.js';
import { generateWordbook } from '../authoring/generation.js';
import { sameJson, saveWordbook } from '../authoring/saving.js';
import { document, instructions, pageLimit, pairs, sourceRef, title } from '../authoring/schemas.js';
import {
  boolean,
  freeObject,
  id,
  integer,
  invalidArguments,
  list,
  object,
  strings,
  text,
} from '../schema.js';

/** @import { ToolCall, ToolGroup, ToolServices } from '../types.js' */

/** @type {ToolGroup} */
export const draftTools = (services) => [
  {
    name: 'prepare_wordbook',
    title: '整理词书',
    description:
      '创建本机草稿未上云。sourceRef保留全部原形、词形、中文并复用音标例句搭配；自由生成用document，长内容分批append。',
    inputSchema: object({ title, description: text(2000), complete: boolean, document, pairs, sourceRef }, [
      'title',
    ]),
    preserveOnEdit: true,
    run: (args, call) => prepare(services, args, call),
  },
  {
    name: 'generate_wordbook',
    title: '生成完整词书',
    description: '按主题、附件或sourceRef生成完整草稿；完整分段、去重留义项原句，不编造，随后save_wordbook。',
    inputSchema: object(
      {
        title,
        instructions,
        quantity: integer(),
        attachmentIds: strings,
        sourceRef,
        allowSupplementaryExamples: boolean,
      },
      ['title', 'instructions'],
    ),
    preserveOnEdit: true,
    run: (args, call) => generateWordbook(services, args, call),
  },
  {
    name: 'get_wordbook_draft',
    title: '读取词书草稿',
    description:
      '分页读取当前账号本机词书草稿，默认20条；按nextOffset继续直至hasMore=false，不把当前页当完整词书。',
    inputSchema: object({ draftId: id, offset: integer(0), limit: pageLimit }, ['draftId']),
    run: readDraft,
  },
  {
    name: 'append_wordbook_entries',
    title: '编辑词书草稿',
    description: '分批向完整词书草稿添加或替换词条；不截断，不重复lemma。完成后save_wordbook。',
    inputSchema: object({ draftId: id, entries: list(freeObject, 100), replace: boolean }, [
      'draftId',
      'entries',
    ]),
    preserveOnEdit: true,
    run: append,
  },
  {
    name: 'save_wordbook',
    title: '保存词书',
    description:
      '实际保存草稿为可学习词书，完整资料保存到原私人资料通道。返回并核对真实词书ID、版本ID、数量；重试不重复建书。',
    inputSchema: object({ draftId: id }, ['draftId']),
    preserveOnEdit: true,
    run: saveWordbook,
  },
  {
    name: 'edit_wordbook_draft',
    title: '修改词书草稿',
    description:
      '修改草稿名称/描述或按原形删除指定词条，保留未改的全部词条。替换完整词条用append_wordbook_entries(replace=true)。修改已保存词书先revise_wordbook。',
    inputSchema: object({ draftId: id, title, description: text(1000), removeLemmas: strings }, ['draftId']),
    run: edit,
  },
];

/** @type {(services: ToolServices, args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function prepare(services, args, call) {
  const name = checkedTitle(args.title || args.document?.title);
  const draft = await draftOnce(call, await operationKey(call, args), async () => ({
    ...(await contentOfArguments(services, call, name, args)),
    title: name,
    description: args.description ?? '',
    source: args.sourceRef ?? null,
  }));
  return draftSummary(draft);
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function readDraft({ draftId, offset = 0, limit = PAGE_SIZE }, call) {
  const draft = await loadDraft(call, draftId);
  const all = draft.document?.entries ?? draft.items;
  if (offset > all.length) throw invalidArguments('词书草稿读取范围无效');
  return {
    ...draftSummary(draft),
    entries: all.slice(offset, offset + limit),
    ...pagePosition(offset, limit, all.length),
  };
}

/**
 * @param {ToolCall} call
 * @param {string} draftId
 * @param {string} whenSaved
 */
async function editableDraft(call, draftId, whenSaved) {
  const draft = await loadDraft(call, draftId);
  if (draft.saved) throw failure('DRAFT_ALREADY_SAVED', whenSaved);
  if (!draft.document) throw invalidArguments('当前草稿不是完整词条模式');
  return { draft, entries: draft.document.entries };
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function append({ draftId, entries: given, replace }, call) {
  const { draft, entries } = await editableDraft(call, draftId, '草稿已保存，请为修改创建新版本');
  if (!given.length) return draftSummary(draft);

  const byKey = new Map(entries.map((entry) => [entryKey(entry), entry]));
  for (const entry of parsedDocument(documentOf(draft.title, given), { strictFields: true }).document
    .entries) {
    const earlier = byKey.get(entryKey(entry));
    if (earlier && !replace && !sameJson(earlier, entry))
      throw failure('ENTRY_CONFLICT', `词条${entry.lemma}已存在；修改时指定replace`);
    byKey.set(entryKey(entry), entry);
  }
  return storeEntries(call, draft, [...byKey.values()]);
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function edit({ draftId, removeLemmas = [], ...naming }, call) {
  const { draft, entries } = await editableDraft(call, draftId, '请先为这本词书创建修改草稿');
  const removed = new Set(removeLemmas.map(normalizeVocabularyText));
  const renamed = {
    ...draft,
    title: checkedTitle(naming.title ?? draft.title),
    description: naming.description ?? draft.description,
  };
  return storeEntries(
    call,
    renamed,
    entries.filter(({ lemma }) => !removed.has(normalizeVocabularyText(lemma))),
  );
}
