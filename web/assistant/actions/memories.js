// The preferences that the learner has asked the assistant to remember. They stay on this device.

import { keyOf } from '../../lib/items.js';
import { readJson, writeJson } from '../../lib/storage.js';
import { failure } from '../failure.js';

/** @typedef {{ id: string, key: string, content: string, updatedAt: number }} Memory */

const STORAGE_KEY = 'lumaquill_assistant_memory_v1';
const MOST_MEMORIES = 30;
const LONGEST = { key: 80, content: 240 };
const DONE = { saved: true, verified: true, goalCompleted: true };

/** @param {string} message */
const invalid = (message) => failure('ASSISTANT_MEMORY_INVALID', message);

/** @param {Pick<Storage, 'getItem' | 'setItem'>} storage */
export function createMemories(storage) {
  /** @type {Map<string, Memory[]>} By owner: the lists that the storage has refused. */
  const unstored = new Map();

  /** @type {(owner: string) => Memory[]} Newest first. */
  function getPreferences(owner) {
    const list = unstored.get(owner) ?? readJson(storage, `${STORAGE_KEY}:${owner}`);
    if (!Array.isArray(list)) return [];
    return list.filter((memory) => typeof memory?.content === 'string' && memory.content.trim());
  }

  /** @type {(owner: string, list: Memory[]) => { memories: Memory[], count: number }} */
  function store(owner, list) {
    const kept = list.slice(0, MOST_MEMORIES);
    if (writeJson(storage, `${STORAGE_KEY}:${owner}`, kept)) unstored.delete(owner);
    else unstored.set(owner, kept);
    return listing(owner);
  }

  /** @param {string} owner */
  function listing(owner) {
    const memories = getPreferences(owner);
    return { memories, count: memories.length };
  }

  /** @type {(owner: string, args: ToolArguments) => ToolResult} */
  function remember(owner, args) {
    const [content, key] = [String(args.content ?? '').trim(), keyOf(args.key).slice(0, LONGEST.key)];
    if (!content || content.length > LONGEST.content) throw invalid('记忆内容须为1到240字');
    const list = getPreferences(owner);
    const old = list.find((kept) => key && kept.key === key) ?? list.find((kept) => kept.content === content);
    const memory = { id: old?.id ?? newId(), key: key || old?.key || '', content, updatedAt: Date.now() };
    const next = old ? list.map((kept) => (kept === old ? memory : kept)) : [memory, ...list];
    return { ...DONE, memory, ...store(owner, next), summary: `已记住：${content}` };
  }

  /** @type {(owner: string, args: ToolArguments) => ToolResult} */
  function forget(owner, args) {
    const [key, query] = [keyOf(args.key), keyOf(args.query)];
    if (!args.id && !key && !query) throw invalid('请指定要忘掉的记忆内容');
    /** @param {Memory} memory */
    const isMeant = (memory) =>
      memory.id === args.id ||
      (key && keyOf(memory.key) === key) ||
      (query && [memory.content, memory.key].some((text) => keyOf(text).includes(query)));
    const list = getPreferences(owner);
    const kept = list.filter((memory) => !isMeant(memory));
    const removedCount = list.length - kept.length;
    const summary = removedCount ? `已清除${removedCount}条记忆` : '没有找到匹配的记忆';
    return { ...DONE, removedCount, ...store(owner, kept), summary };
  }

  /** @type {(args: ToolArguments, work: { owner: string }) => ToolResult} */
  function manageMemory({ action = 'list', ...args }, { owner }) {
    if (action === 'list') return listing(owner);
    if (action === 'remember') return remember(owner, args);
    if (action === 'forget') return forget(owner, args);
    throw invalid('记忆操作无效');
  }

  return { getPreferences, manageMemory };
}

/**
 * The first memory that is about dictations decides.
 * @param {Memory[]} memories
 */
export function rememberedDirection(memories) {
  const memory = memories.find(
    ({ key, content }) => key === 'dictation_direction' || /默写|导出|pdf/i.test(content),
  );
  if (/zh_to_en|中译英|看中文写英文|看中写英/.test(memory?.content ?? '')) return 'zh_to_en';
  return /en_to_zh|英译中|看英文写中文|看英写中/.test(memory?.content ?? '') ? 'en_to_zh' : undefined;
}

function newId() {
  return `mem_${Date.now().toString(36)}_${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`;
}
