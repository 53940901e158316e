// The assistant's way to the same exports as the page's buttons.
import {
  DIRECTION_LABELS,
  isKnown,
  OUTPUT_MODE_LABELS,
  POLICY_LABELS,
  PRINT_TYPE_LABELS,
  RANGE_LABELS,
} from '../labels.js';
import { futureTime, localDateTimeValue } from '../open-time.js';
import { cleanText, LIMITS } from '../text.js';

/** @typedef {Partial<Omit<DictationDraft, 'bookCode' | 'range'>> & { scope?: string, format?: string }} ExportArguments */

/**
 * Checks the arguments, and only then writes them into the draft.
 * @param {import('./sources.js').Sources} sources
 * @param {ExportArguments} args
 */
export function applyExportArguments(sources, args) {
  const { scope: range, title, outputMode, answerPolicy, rangeStart, rangeEnd, direction, openAt } = args;
  const given = Object.entries({
    range,
    title,
    outputMode,
    answerPolicy,
    rangeStart,
    rangeEnd,
    direction,
    openAt,
  });
  const printType = sources.printType();
  const draft = { ...sources.draft(), ...(printType && { direction: printType }) };
  Object.assign(draft, Object.fromEntries(given.filter(([, value]) => value != null)));
  const format = args.format ?? 'pdf';

  const isValid =
    ['pdf', 'csv'].includes(format) &&
    isKnown(RANGE_LABELS, draft.range) &&
    isKnown(OUTPUT_MODE_LABELS, draft.outputMode) &&
    isKnown(POLICY_LABELS, draft.answerPolicy) &&
    isKnown(printType ? PRINT_TYPE_LABELS : DIRECTION_LABELS, draft.direction) &&
    (draft.range !== 'custom' || sources.custom() || sources.teacher());
  if (!isValid) throw new Error('导出设置无效');
  if (draft.answerPolicy !== 'immediate' && !sources.mayWithholdAnswers()) {
    throw new Error('当前账号不能设置此答案开放方式');
  }
  const asksQuestions = isKnown(DIRECTION_LABELS, draft.direction);
  const opens = futureTime(draft.openAt);
  if (
    format === 'pdf' &&
    asksQuestions &&
    draft.outputMode === 'online' &&
    draft.answerPolicy === 'scheduled' &&
    !opens
  ) {
    throw new Error('定时开放须指定未来时间');
  }

  if (printType) sources.setPrintType(draft.direction);
  sources.updateDraft({
    ...draft,
    title: cleanText(draft.title, LIMITS.title),
    direction: asksQuestions ? draft.direction : 'en_to_zh',
    openAt: opens ? localDateTimeValue(opens) : draft.openAt,
  });
  return { format, direction: draft.direction };
}
