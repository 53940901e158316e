/** A stored question of another version is made again. */
export const OPTION_GENERATOR_VERSION = 'v17-basic-sense-distractors-1';

/**
 * The engine's question in the form that the study screen shows and stores.
 * @param {QueueItem} queueItem
 * @param {{ direction: Direction, prompt: string, optionGeneratorVersion: string, options: {
 *   contentType: ContentType, contentId: string, text: string, label: string, meaningLabel: string, correct: boolean
 * }[] }} generated
 * @returns {StudyQuestion}
 */
export function studyQuestion({ itemId, contentType, contentId }, generated) {
  const distractorWords = generated.options.filter(
    (option) => !option.correct && option.contentType === 'word',
  );
  return {
    itemId,
    contentType,
    targetWordId: contentId,
    direction: generated.direction,
    prompt: generated.prompt,
    correctOptionWordId: contentId,
    correctOptionContentType: contentType,
    options: generated.options.map((option) => ({
      contentType: option.contentType,
      wordId: option.contentId,
      word: option.text,
      label: option.label,
      meaningLabel: option.meaningLabel,
    })),
    distractorWordIds: distractorWords.map((option) => option.contentId),
    optionGeneratorVersion: generated.optionGeneratorVersion,
    clientOptionGeneratorVersion: OPTION_GENERATOR_VERSION,
  };
}
