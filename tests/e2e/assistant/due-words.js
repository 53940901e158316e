/** Runs in the page: these items were learnt three days ago and are due. */
export function makeDue(items) {
  const then = Date.now() - 3 * 86_400_000;
  for (const { id, word } of items) {
    LumaquillApp.state.progress[`id:${id}`] = LumaquillLearningEngine.normalizeProgress({
      ...{ contentType: 'word', contentId: id, wordId: id, wordKey: word, status: 'learning', wrongCount: 2 },
      ...{ firstStudied: then, lastReviewed: then, nextDue: then, updatedAt: then },
      ...{ day0Pass1Completed: true, day0Pass2Completed: true },
    });
  }
}
