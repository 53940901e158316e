import {
  COMPLETE_VOCABULARY_LIST_LIMITS,
  learningMeaningOf,
  vocabularyPairLines,
} from '../../../wordbooks/model/index.js';
import { failure } from '../../failure.js';
import { readRevision, resolveBook } from './books.js';
import {
  checkedTitle,
  completeContent,
  contentOfArguments,
  documentOf,
  draftOnce,
  draftSummary,
  operationKey,
  simpleContent,
  withEarlierMatches,
} from './drafts.js';

/** @import { CompleteEntry } from '../../../wordbooks/model/types.js' */
/** @import { Row, ToolCall, ToolServices } from '../types.js' */

/** @type {(services: ToolServices, args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
export async function reviseWordbook(services, args, call) {
  const draft = await draftOnce(call, await operationKey(call, args), async () => {
    const book = await resolveBook(call, args);
    if ('readItems' in book) throw failure('WORDBOOK_READ_DENIED', '请从自建词书中选择自己创建的词书');
    const { wordbook, revision, items: rows } = await readRevision(call, book);
    if (wordbook.owner_id !== call.owner) throw failure('OWNER_DENIED', '只能修改当前账号拥有的词书');

    const title = checkedTitle(args.title || wordbook.title || revision.title_snapshot);
    const known = rows.map(knownItem);
    const content = await revisedContent(services, call, { ...args, title }, revision.id, known);
    return {
      ...content,
      items: withEarlierMatches(content.items, known),
      title,
      description: args.description ?? wordbook.description ?? '',
      ...{ wordbookId: wordbook.id, audience: wordbook.audience, expectedRevisionId: revision.id },
    };
  });
  return draftSummary(draft);
}

/** @param {Row} row */
function knownItem(row) {
  return {
    inputText: row.display_text,
    meaningZh: row.meaning_zh,
    matchStatus: row.match_status,
    matchedWordId: row.matched_word_id,
    matchedPhraseId: row.matched_phrase_id,
  };
}

/**
 * @param {ToolServices} services
 * @param {ToolCall} call
 * @param {ToolArguments} args
 * @param {string} revisionId
 * @param {ReturnType<typeof knownItem>[]} known
 */
async function revisedContent(services, call, { title, document, pairs }, revisionId, known) {
  if (document) return contentOfArguments(services, call, title, { document });
  const stored = pairs === undefined && (await call.library.getRichRevision(revisionId));
  if (!stored) return simpleContent(call, pairs ?? vocabularyPairLines(known), known);
  /** @type {CompleteEntry[]} */
  const entries = stored.entries;
  return completeContent(
    call,
    documentOf(
      title,
      entries.map((entry, index) => corrected(entry, known[index])),
    ),
  );
}

/**
 * A correction changes an item and not its entry, so a new revision would otherwise undo it.
 * @type {(entry: CompleteEntry, item: { inputText: string, meaningZh: string }) => CompleteEntry}
 */
function corrected(entry, { inputText, meaningZh }) {
  const lemma = entry.lemma === entry.display ? inputText : entry.lemma;
  const reworded = { ...entry, lemma, display: inputText };
  if (learningMeaningOf(entry) === meaningZh) return reworded;
  const examples = entry.senses
    .flatMap((sense) => sense.examples)
    .slice(0, COMPLETE_VOCABULARY_LIST_LIMITS.examples);
  return {
    ...reworded,
    senses: [{ ...entry.senses[0], part_of_speech: '', meaning_zh: meaningZh, examples }],
  };
}
