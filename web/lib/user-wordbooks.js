// Reading a row of the catalogue of own and assigned word books.
import { canManageTeacherContent } from './roles.js';

/** @param {import('./roles.js').RoleHolder} profile */
export function ownWordbookLabel(profile) {
  return canManageTeacherContent(profile) ? '自建词书' : '我的词书';
}

/** @param {UserWordbook | null | undefined} book */
export function userWordbookRevision(book) {
  return book?.revision ?? book?.current_revision ?? null;
}

/**
 * For an assigned book the revision that was assigned, else the latest.
 * @param {UserWordbook | null | undefined} book
 * @returns {string}
 */
export function userWordbookRevisionId(book) {
  return userWordbookRevision(book)?.id ?? book?.current_revision_id ?? '';
}

/** @param {UserWordbook} book */
export function userWordbookTitle(book) {
  return book.title || '未命名词书';
}
