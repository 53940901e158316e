interface App {
  /** Call it on the page of that favourites book. A failure is a toast, and the page stays. */
  beginFavoritePractice(bookId: string): Promise<unknown>;
}
