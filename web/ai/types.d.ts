interface App {
  /** Whoever changes an article's favourite mark tells `stories.updateFavorite`. */
  stories: ReturnType<typeof LumaquillAiStoryController.create>;
}
