/**
 * Tells apart the contents lists and chapters that the article route can show.
 * @param {Partial<UiState>} ui
 */
export function articlePlaceKey({ articleId, articleChapterId, readerBookId, readerChapterId }) {
  return readerBookId
    ? `book:${readerBookId}:${readerChapterId ?? ''}`
    : `article:${articleId}:${articleChapterId ?? ''}`;
}
