import { exportPolicyKey } from '../../lib/export-policy.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { isKnown, DIRECTION_LABELS } from '../labels.js';
import { defaultOpenTime } from '../open-time.js';
import { cleanText, LIMITS, MAX_PAPER_ITEMS } from '../text.js';

/** @typedef {ReturnType<typeof createSources>} Sources */

const CODE_ID_LENGTH = 12;
const FAVORITE_PREFIX = 'favorite_';

/**
 * Whose words the export page offers, and the draft that goes with them.
 * @param {Pick<App, 'getState' | 'saveState' | 'getProfile' | 'book'>} options
 */
export function createSources({ getState, saveState, getProfile, book }) {
  /** @type {TeacherDictationSource | null} */
  let teacher = null;
  /** @type {CustomDictationSelection | null} */
  let custom = null;

  const favorites = () => (custom?.source === 'favorite' ? custom : null);
  const mayWithholdAnswers = () => canManageTeacherContent(getProfile());
  const printType = () => (teacher?.coaching ? (teacher.printType ?? 'en_to_zh') : null);

  /** @returns {{ code: string, title: string, revisionId?: string | null }} */
  function paperBook() {
    if (teacher) {
      const { code, title, revisionId = '' } = teacher;
      return {
        code: code || `teacher_${revisionId.slice(0, CODE_ID_LENGTH)}`,
        title: title || '教师词书',
        revisionId,
      };
    }
    const { bookCode, label } = favorites() ?? {};
    if (bookCode) return { code: bookCode, title: label || '收藏单词' };
    return {
      code: book.currentBookCode(),
      title: book.currentBookTitle(),
      revisionId: book.ownBook()?.revisionId,
    };
  }

  /** How the export policy names the official book whose words the page offers, or null for other words. */
  function officialBookKey() {
    if (teacher) return teacher.officialBookKey ?? null;
    if (favorites() || book.ownBook()) return null;
    const code = book.currentBookCode();
    return code ? exportPolicyKey(getState().library.contentType, code) : null;
  }

  /** @returns {DictationDraft} */
  function newDraft() {
    const { code, title } = paperBook();
    return {
      bookCode: code,
      title: cleanText(`${title}默写`, LIMITS.title),
      range: teacher ? 'all' : favorites() ? 'custom' : 'weak',
      rangeStart: 1,
      rangeEnd: teacher && Math.min(teacher.items.length, MAX_PAPER_ITEMS),
      outputMode: 'online',
      direction: 'en_to_zh',
      answerPolicy: teacher ? 'manual' : 'immediate',
      openAt: defaultOpenTime(),
    };
  }

  /** The stored draft, within what the source and the account allow now. */
  function draft() {
    const { ui } = getState();
    if (ui.dictationDraft?.bookCode !== paperBook().code) ui.dictationDraft = newDraft();
    const allowed = { ...ui.dictationDraft };
    if (allowed.range === 'custom' && !custom) allowed.range = 'weak';
    if (!mayWithholdAnswers()) allowed.answerPolicy = 'immediate';
    const type = printType();
    if (type && isKnown(DIRECTION_LABELS, type)) allowed.direction = type;
    else if (type) allowed.outputMode = 'offline';
    return allowed;
  }

  /** @param {Partial<DictationDraft>} changes */
  function updateDraft(changes) {
    draft();
    Object.assign(getState().ui.dictationDraft ?? {}, changes);
    saveState();
  }

  /** @param {TeacherDictationSource | null} source */
  function setTeacherSource(source) {
    teacher = source && { ...source, items: [...source.items] };
    // Another selection from the same book must not inherit the last one's positions.
    if (source) getState().ui.dictationDraft = null;
  }

  /** @param {CustomDictationSelection | null} selection */
  function setCustomSelection(selection) {
    custom = selection;
  }

  /** @param {{ bookId: string, title: string, items: readonly StudyItem[] }} prepared */
  function setFavorites({ bookId, title, items }) {
    const previous = getState().ui.dictationDraft;
    const bookCode = FAVORITE_PREFIX + bookId.replace(/[^\w-]/g, '').slice(0, CODE_ID_LENGTH);
    teacher = null;
    custom = { items, source: 'favorite', label: title || '收藏单词', bookCode };
    const fresh = newDraft();
    const { outputMode, direction, answerPolicy } = previous ?? fresh;
    getState().ui.dictationDraft = { ...fresh, outputMode, direction, answerPolicy };
  }

  /** A picked day outlasts a visit to another page; what another page handed over does not. */
  function dropHandedOver() {
    const { ui } = getState();
    teacher = null;
    if (favorites()) custom = null;
    if (ui.dictationDraft?.bookCode.startsWith(FAVORITE_PREFIX)) ui.dictationDraft = null;
  }

  return {
    teacher: () => teacher,
    custom: () => custom,
    favorites,
    printType,
    /** @param {string} type */
    setPrintType: (type) => void Object.assign(teacher ?? {}, { printType: type }),
    mayWithholdAnswers,
    paperBook,
    officialBookKey,
    draft,
    updateDraft,
    setTeacherSource,
    setCustomSelection,
    setFavorites,
    dropHandedOver,
    reset: () => void (teacher = custom = null),
  };
}
