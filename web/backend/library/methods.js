// The library's operations under the names by which the page calls them.

import * as books from './books.js';
import { clearRichCache } from './document-cache.js';
import * as documents from './documents.js';
import { getAllFavorites, listFavorites } from './favorite-list.js';
import * as favorites from './favorites.js';
import * as feedback from './feedback.js';
import { saveRichWordbook } from './imports.js';
import { hasLegacyFavoriteMigration, importLegacyFavorites } from './migration.js';
import { discardUnsentNote, getNote, listNotes, saveNote } from './notes.js';
import { getPractice, prefetchPractice, savePractice, savePracticeLocally } from './practice.js';
import { getSettings, patchSettings } from './settings.js';

/** @import { Account } from './account.js' */

/**
 * @typedef {<Arguments extends unknown[], Result>(
 *   operation: (account: Account, ...values: Arguments) => Result | Promise<Result>
 * ) => (...values: Arguments) => Promise<Result>} SignedIn
 */

/** @param {SignedIn} signedIn */
export function favoriteMethods(signedIn) {
  return {
    setFavorite: signedIn(favorites.setFavorite),
    addWordToPersonalWordbook: signedIn(favorites.addToBook),
    removeWordFromPersonalWordbook: signedIn(favorites.removeFromBook),
    removeWordFromAllPersonalWordbooks: signedIn(favorites.removeFromAllBooks),
    getPersonalWordbookMemberships: signedIn(favorites.getMemberships),
    listFavorites: signedIn(listFavorites),
    getAllFavorites: signedIn(getAllFavorites),
    getPersonalWordbooks: signedIn(books.listBooks),
    listPersonalWordbooks: signedIn(books.listBooks),
    getPersonalWordbookItems: signedIn(books.getBookItems),
    getPersonalWordbookUsage: signedIn(books.getBookUsage),
    createPersonalWordbook: signedIn(books.createBook),
    renamePersonalWordbook: signedIn(books.renameBook),
    deletePersonalWordbook: signedIn(books.deleteBook),
    setDefaultPersonalWordbook: signedIn(books.setDefaultBook),
    importLegacyFavorites: signedIn(importLegacyFavorites),
    hasLegacyFavoriteMigration: signedIn(hasLegacyFavoriteMigration),
  };
}

/** @param {SignedIn} signedIn */
export function practiceMethods(signedIn) {
  return {
    getFavoritePractice: signedIn(getPractice),
    prefetchFavoritePractice: signedIn(prefetchPractice),
    saveFavoritePractice: signedIn(savePractice),
    saveLocalFavoritePractice: signedIn(savePracticeLocally),
  };
}

/** @param {SignedIn} signedIn */
export function writingMethods(signedIn) {
  return {
    listWordNotes: signedIn(listNotes),
    getWordNote: signedIn(getNote),
    saveWordNote: signedIn(saveNote),
    discardUnsentWordNote: signedIn(discardUnsentNote),
    getSettings: signedIn(getSettings),
    patchSettings: signedIn(patchSettings),
    submitFeedback: signedIn(feedback.submitFeedback),
    listFeedback: signedIn(feedback.listFeedback),
    listAdminFeedback: signedIn(feedback.listAdminFeedback),
    updateFeedback: signedIn(feedback.updateFeedback),
    importLegacyFeedback: signedIn(feedback.importLegacyFeedback),
  };
}

/** @param {SignedIn} signedIn */
export function documentMethods(signedIn) {
  return {
    saveRichWordbook: signedIn(saveRichWordbook),
    getRichRevision: signedIn(documents.getRichRevision),
    getCachedRichRevision: signedIn(documents.getCachedRichRevision),
    putRichRevision: signedIn(documents.putRichRevision),
    getRichContent: signedIn(documents.getRichContent),
    putRichContent: signedIn(documents.putRichContent),
    clearRichCache: signedIn(clearRichCache),
    deleteUserWordbook: signedIn(documents.deleteUserWordbook),
    getUserWordbookDeletions: signedIn(documents.getUserWordbookDeletions),
  };
}
