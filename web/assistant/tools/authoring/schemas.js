import { completeVocabularyJsonSchema } from '../../../wordbooks/model/index.js';
import { boolean, enumeration, integer, list, object, strings, text } from '../schema.js';

const column = integer(0, 30);

export const title = text(120);
export const itemOffset = integer(0, 25_000);
export const pageLimit = integer(1, 50);
export const pairs = text(150_000);
export const instructions = text(16_000);
export const days = integer(1, 3650);
/** @type {ToolSchema} */
export const document = completeVocabularyJsonSchema();

/** How the rows of a source become entries. */
export const entryOptions = {
  displayFormat: enumeration('lemma', 'with_forms'),
  includeExamples: boolean,
  includePhrases: boolean,
};

export const sourceRef = object(
  {
    kind: enumeration('appendix', 'official_wordbook', 'favorite_wordbook', 'weak_words', 'error_history'),
    id: text(160),
    offset: itemOffset,
    limit: integer(),
    lemmaColumn: column,
    meaningColumn: column,
    formColumns: list(column, 20),
    ...entryOptions,
  },
  ['kind'],
);

export const assignmentTerms = {
  studentQuery: text(200),
  studentIds: strings,
  dailyNewWords: integer(),
  startDate: text(10),
  dueDate: text(10),
};

export const assignment = object({ ...assignmentTerms, completionDays: days });
