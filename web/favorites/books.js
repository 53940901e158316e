import { errorMessage } from '../lib/errors.js';

/** @import { Book, Favorite } from '../backend/library/types.js' */
/** @typedef {ReturnType<typeof normalizePersonalWordbook>} PersonalWordbook */
/** @typedef {ReturnType<typeof normalizeItem>} PersonalWordbookItem */

export const LONGEST_NAME = 50;
export const NAME_RULE = '名称需要 1–50 个字符';
export const NAME_TAKEN = '已存在同名单词本';
export const NOT_CONFIGURED = '收藏云同步尚未配置';

/** @type {[RegExp, string][]} */
const ERROR_MESSAGES = [
  [/already exists|duplicate key/i, NAME_TAKEN],
  [/cannot be deleted|不能删除/i, '系统单词本不可删除'],
  [/not found|未找到这个单词本/i, '未找到这个单词本'],
  [/length|名称长度/i, NAME_RULE],
];

/** @param {Book & { word_count?: number | null }} row */
export function normalizePersonalWordbook(row) {
  return {
    id: row.id,
    name: row.name || '未命名单词本',
    isSystem: Boolean(row.is_system),
    isDefault: Boolean(row.is_default),
    wordCount: row.word_count ?? null,
    createdAt: row.created_at,
    updatedAt: row.updated_at ?? row.created_at,
  };
}

/** @param {Favorite} favorite */
export function normalizeItem(favorite) {
  const {
    word_id: wordId,
    phrase_id: phraseId,
    user_entry_id: userEntryId,
    target_key: targetKey,
  } = favorite;
  return {
    ...favorite,
    contentType: favorite.content_type,
    wordId,
    phraseId,
    userEntryId,
    contentId: userEntryId ?? phraseId ?? wordId ?? targetKey,
    targetKey,
    displayText: favorite.display_text || '未命名单词',
    meaningZh: favorite.meaning_zh ?? '',
    addedAt: favorite.added_at ?? favorite.created_at ?? null,
  };
}

/** @param {unknown} error */
export function personalWordbookErrorMessage(error) {
  const message = errorMessage(error, '请稍后重试');
  return ERROR_MESSAGES.find(([pattern]) => pattern.test(message))?.[1] ?? message;
}
