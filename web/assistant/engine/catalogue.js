// The tools a task has, and the selection of them that one planning step is offered.

import { CREATION_WORD, WORDBOOK_CREATION, WORD_ERROR_REQUEST, replyAttachments } from './requests.js';
import { allReceipts, instructionsOf, receiptsOfTurn } from './task.js';
import { FIXED_WORKFLOWS } from './tool-kinds.js';

/** @import { Task } from './types.js' */
/** @typedef {Map<string, AssistantToolDefinition>} Catalogue */

const LOADER = 'load_tools';
const LARGEST_WHOLE_CATALOGUE = 16;
const MOST_LOADED_AT_ONCE = 12;
const RECENT_TOOLS = 24;
const RECENT_INSTRUCTIONS = 3;
const BASE_TOOLS = ['get_context', 'get_app_features', 'get_search_library_stats', 'show_conversation'];
const LEADING_VERB = /^(?:查询|读取|管理|操作|打开|生成|修改|执行|开始)/;
const WORKFLOW_ADVICE =
  '直接提供参数，勿逐步打开页面；覆盖本次全部目标时设completeAfterTools:true，完成仍以实际回执为准。';

/** @type {[RegExp, string[]][]} */
const HINTS = [
  [WORDBOOK_CREATION, ['create_wordbook']],
  [
    /语法|从句|构词|词根|词缀|做题|练习题|道题|带我做|太简单|更难|难一点|高中题/,
    ['read_builtin_content', 'list_builtin_content', 'start_practice', 'open_page'],
  ],
  [/收藏/, ['list_favorites', 'change_favorite', 'manage_favorite_wordbook']],
  [/笔记/, ['list_notes', 'get_note', 'save_note']],
  [/薄弱词|重点加强/, ['get_weak_words']],
  [WORD_ERROR_REQUEST, ['get_word_error_history']],
  [/查词|搜索单词|查询单词/, ['search_dictionary', 'read_dictionary']],
  [/词书|单词本/, ['list_wordbooks', 'get_wordbook', 'open_wordbook']],
  [/删除.*(?:词书|单词本)|(?:词书|单词本).*删除/s, ['delete_wordbook']],
  [/(?:修改|修订|编辑).*(?:词书|单词本)/s, ['revise_wordbook']],
];

/** @param {Pick<AssistantToolDefinition, 'name' | 'title' | 'description'>} tool */
export function titleOf({ title, description, name }) {
  return title || description || name;
}

/**
 * @param {import('./workspace.js').Workspace} workspace
 * @param {Task} task
 * @returns {Catalogue}
 */
export function catalogueOf({ options: { tools = [], dynamicToolCatalog } }, task) {
  /** @type {Catalogue} */
  const catalogue = new Map();
  const supplied = typeof tools === 'function' ? tools(task.identity) : tools;
  for (const tool of [...supplied, conversationTool(task)]) {
    if (typeof tool?.execute !== 'function' || catalogue.has(tool.name)) continue;
    const stages = FIXED_WORKFLOWS[tool.name];
    catalogue.set(tool.name, stages ? { ...tool, workflow: { id: tool.name, stages } } : tool);
  }
  if (!catalogue.has(LOADER) && (dynamicToolCatalog ?? catalogue.size > LARGEST_WHOLE_CATALOGUE)) {
    const heading =
      '按任务选用下列工具，一次加载所需的名称；下一步提供完整参数。已列在当前目录的工具可直接调用。全部可用工具：';
    catalogue.set(LOADER, loaderTool([...catalogue.values()], heading, titleOf));
  }
  return catalogue;
}

/**
 * @param {Task} task
 * @returns {AssistantToolDefinition}
 */
function conversationTool(task) {
  return {
    name: 'show_conversation',
    title: '显示对话原文',
    description: '本机展示当前窗口真实用户/助手消息，不含内部记录，无需重写。',
    inputSchema: { type: 'object', properties: {}, additionalProperties: false },
    readOnly: true,
    reuseCompleted: true,
    presentResult: true,
    execute() {
      const lines = task.chat.map(
        ({ role, content }) => `【${role === 'user' ? '用户' : '助手'}】${content}`,
      );
      return {
        presentation: { text: lines.join('\n\n') },
        modelResult: {
          messageCount: lines.length,
          source: 'visible-conversation',
          includesInternalMessages: false,
        },
      };
    },
  };
}

/**
 * @param {AssistantToolDefinition[]} tools those that it can load
 * @param {string} heading
 * @param {(tool: AssistantToolDefinition) => string} describe
 * @returns {AssistantToolDefinition}
 */
function loaderTool(tools, heading, describe) {
  const items = { type: 'string', enum: tools.map(({ name }) => name) };
  const names = { type: 'array', items, minItems: 1, maxItems: MOST_LOADED_AT_ONCE };
  return {
    name: LOADER,
    title: '选择工具',
    description: [heading, ...tools.map((tool) => `${tool.name}: ${describe(tool)}`)].join('\n'),
    inputSchema: { type: 'object', properties: { names }, required: ['names'], additionalProperties: false },
    readOnly: true,
    execute: (args) => ({ loaded: args.names, message: '下一步使用当前工具目录中的参数定义。' }),
  };
}

/**
 * The order is fixed, so that the beginning of the prompt stays the same from step to step and is cached.
 * @param {Catalogue} catalogue
 * @param {Task} task
 */
export function plannerTools(catalogue, task) {
  if (!catalogue.has(LOADER)) return [...catalogue.values()].map(forPlanner);

  const others = [...catalogue.values()].filter(({ name }) => name !== LOADER && !BASE_TOOLS.includes(name));
  const wanted = new Set([...hintedNames(others, task), ...recentNames(task)]);
  const folded = others.filter(({ name }) => !wanted.has(name));
  const heading = '仅展开未列参数的工具；已展开直接调用。尚未展开：';
  return [
    ...BASE_TOOLS.flatMap((name) => catalogue.get(name) ?? []),
    ...others.filter(({ name }) => wanted.has(name)),
    ...(folded.length
      ? [loaderTool(folded, heading, (tool) => titleOf(tool).replace(LEADING_VERB, ''))]
      : []),
  ].map(forPlanner);
}

/**
 * @param {AssistantToolDefinition[]} tools
 * @param {Task} task
 */
function hintedNames(tools, task) {
  const instructions = instructionsOf(task).slice(-RECENT_INSTRUCTIONS);
  const text = instructions.map(({ content }) => content.toLowerCase()).join('\n');
  const names = [
    ...tools
      .filter((tool) => tool.planningHints?.some((hint) => text.includes(hint)))
      .map(({ name }) => name),
    ...HINTS.flatMap(([pattern, hinted]) => (pattern.test(text) ? hinted : [])),
    ...(replyAttachments(task, instructions.at(-1)).length ? ['extract_material'] : []),
  ];
  const onlyRemoves = /删除|归档/.test(text) && !CREATION_WORD.test(text);
  return onlyRemoves ? names.filter((name) => name !== 'create_wordbook') : names;
}

/** @param {Task} task */
function recentNames(task) {
  const earlier = allReceipts(task).filter(({ userTurn }) => userTurn !== task.userTurn);
  /** @type {string[]} */
  const used = [...earlier, ...receiptsOfTurn(task)].flatMap(({ name, result }) =>
    name === LOADER ? (result?.loaded ?? []) : name,
  );
  return [...new Set(used.reverse())].slice(0, RECENT_TOOLS);
}

/** @param {AssistantToolDefinition} tool */
function forPlanner({ name, title, description, workflow, inputSchema = { type: 'object' } }) {
  const stages = workflow ? `\n软件固定流程：${workflow.stages.join('→')}。${WORKFLOW_ADVICE}` : '';
  return { name, description: (description || title || name) + stages, inputSchema };
}
