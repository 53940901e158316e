// Favourites as the items of a practice, and a practice as the study screen shows it.
import { keyOf, withDisplayIpa } from '../../lib/items.js';
import { representativeMeaning, shownMeaningLines } from '../../lib/meanings.js';
import { studyQuestion } from '../../study/questions/study-question.js';
import { queueItemOf } from './practice.js';

/** @import { PersonalWordbookItem } from '../../favorites/books.js' */
/** @typedef {StudyItem & { practiceSource?: PersonalWordbookItem }} PracticeItem */

/** Begins the id of a favourite that came from the offline dictionary, and has none on the server. */
export const PACK_PREFIX = 'pack:practice:';

/**
 * Every favourite is practised as a word, so that a lone phrase finds options too.
 * @param {PersonalWordbookItem} favorite
 * @param {string} bookName
 * @returns {PracticeItem}
 */
export function practiceItem(favorite, bookName) {
  const id = favorite.wordId ?? favorite.phraseId ?? favorite.userEntryId ?? PACK_PREFIX + favorite.targetKey;
  return withDisplayIpa({
    id,
    wordId: id,
    contentId: id,
    contentType: 'word',
    entityType: 'word',
    practiceSource: favorite,
    word: favorite.displayText,
    normalizedLemma: keyOf(favorite.displayText),
    meaning: favorite.meaningZh,
    ipaUs: favorite.ipa_us,
    ipaUk: favorite.ipa_uk,
    bookName,
    bookCode: 'favorite-practice',
  });
}

/**
 * The item under its own type again, so that its star, its note and its mastered mark are the usual ones.
 * @param {PracticeItem} item
 * @returns {StudyItem}
 */
function asItself(item) {
  if (!item.practiceSource) return item;
  const { contentType, targetKey, user_wordbook_id, revision_id, revision_item_id } = item.practiceSource;
  const ids = {
    word: {},
    phrase: { phraseId: item.id, phraseKey: targetKey },
    unmatched: {
      wordId: null,
      userEntryId: item.id,
      userWordbookId: user_wordbook_id,
      revisionId: revision_id,
      revisionItemId: revision_item_id,
    },
  };
  const libraryKey = { target_key: targetKey };
  return { ...item, contentType, entityType: contentType, ...ids[contentType], ...libraryKey };
}

/**
 * @param {import('./practice.js').PracticeState} state
 * @param {ReadonlyMap<string, PracticeItem>} pool by id
 * @returns {BorrowedView}
 */
export function borrowedView(state, pool) {
  /** @param {readonly string[]} ids */
  const shown = (ids) => ids.flatMap((id) => pool.get(id) ?? []).map(asItself);
  const queue = state.session.queue.map((planned) => {
    const contentType = pool.get(planned.contentId)?.practiceSource?.contentType ?? 'word';
    return { ...planned, contentType, entityType: contentType };
  });
  const options = shown(state.question?.optionWordIds ?? []);
  const session = { ...state.session, queue, contentPool: [...options, ...shown(state.ids)] };
  const asked = queueItemOf({ ...state, session });
  return {
    session,
    question: asked ? questionOf(asked, options) : null,
    phase: state.phase === 'COMPLETE' ? 'QUESTION' : state.phase,
    chosenOptionId: state.feedback?.optionId,
    previous: state.previousId ? shown([state.previousId])[0] : null,
  };
}

/** @type {(asked: QueueItem, items: StudyItem[]) => StudyQuestion} A saved question has only its options' ids. */
function questionOf(asked, items) {
  const { direction, contentId } = asked;
  const asksWord = direction === 'zh_to_en';
  const target = items.find(({ id }) => id === contentId);
  const options = items.map((item) => {
    const meaningLabel = representativeMeaning(item);
    const texts = { text: item.word, label: asksWord ? item.word : meaningLabel, meaningLabel };
    return { contentType: item.contentType, contentId: item.id, ...texts, correct: item === target };
  });
  const prompt = asksWord ? shownMeaningLines(target).join('\n') : (target?.word ?? '');
  return studyQuestion(asked, { direction, prompt, options, optionGeneratorVersion: 'favorite-practice' });
}
