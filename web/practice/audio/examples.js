// The example sentence that follows a word in the advanced mode.
import { examKey } from '../../study/detail/examples.js';

/** @typedef {Record<string, any>} Row */
/** @typedef {Pick<StudyItem, 'exampleEn' | 'exampleZh' | 'exampleSource'>} Example */

const LAST_RANK = 99;

/**
 * A copy of the item with its example. Never rejects: what cannot be loaded is passed over.
 * @param {Pick<App, 'sourceMaterials' | 'wordDetails'>} app
 * @param {StudyItem} item
 * @returns {Promise<StudyItem>}
 */
export async function resolveAudioTrainingItem({ sourceMaterials, wordDetails }, item) {
  if (item.contentType !== 'word') return item;
  const { eligible, entry } = await sourceMaterials.loadFor(item);
  const written = (entry?.examples ?? []).filter((row) => row.english && row.chinese);
  const own = written.find((row) => row.source_kind !== 'supplement');
  if (own) return { ...item, ...bookExample(own, '词书例句') };

  await wordDetails.warmWordStudyDetails([item]);
  const fromLibrary = libraryExample(item, wordDetails.detailFor(item.contentId)?.examples ?? [], eligible);
  if (fromLibrary) return { ...item, ...fromLibrary };
  if (written.length) return { ...item, ...bookExample(written[0], '补充例句') };
  // A guest book and a complete entry carry their example themselves.
  return item.exampleEn ? item : { ...item, exampleEn: item.example ?? '', exampleZh: '', exampleSource: '' };
}

/** @type {(row: Row, label: string) => Example} */
function bookExample(row, label) {
  return { exampleEn: row.english, exampleZh: row.chinese, exampleSource: row.source_label || label };
}

/** @type {(item: StudyItem, rows: Row[], besideBookExamples: boolean) => Example | null} */
function libraryExample(item, rows, besideBookExamples) {
  /** @param {Row} row */
  const examOf = (row) => examKey(row.sentence.source?.exam_scope);
  /** @param {Row} row */
  const fitsExam = (row) => Number(examOf(row) === examKey(item.bookExam || item.bookCode));
  const [best] = rows
    .filter((row) => row.sentence?.sentence_en && (!besideBookExamples || examOf(row) === 'gaokao'))
    .sort(
      (a, b) => fitsExam(b) - fitsExam(a) || (a.example_rank ?? LAST_RANK) - (b.example_rank ?? LAST_RANK),
    );
  if (!best) return null;
  const { sentence_en: exampleEn, sentence_zh: exampleZh, source } = best.sentence;
  const exampleSource = source?.display_name || (besideBookExamples ? '高考原创例句' : '风格例句');
  return { exampleEn, exampleZh, exampleSource };
}
