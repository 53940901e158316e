import { warn } from '../../lib/errors.js';

/** @import { Story, StoryResult } from '../../backend/client/stories/types.js' */

/**
 * Puts one task's stories into the article library, each once however often it is reported.
 * @param {object} options
 * @param {(article: Record<string, unknown>) => Promise<unknown>} options.save
 * @param {() => string} options.createId
 */
export function createShelf({ save, createId }) {
  /**
   * By content and words. A story's position will not do: it moves when an earlier part finishes later.
   * @type {Map<string, { id: string, isSaved: boolean, favorite: boolean }>}
   */
  const entries = new Map();

  /** @param {Story} story */
  function entryOf({ content, words }) {
    const key = JSON.stringify([content, words]);
    const entry = entries.get(key) ?? { id: createId(), isSaved: false, favorite: false };
    entries.set(key, entry);
    return entry;
  }

  return {
    /**
     * Resolves with whether anything was written. A story that could not be is tried again the next time.
     * @param {StoryResult} result
     */
    async store(result) {
      const unsaved = result.articles.filter((story) => !entryOf(story).isSaved);
      for (const story of unsaved) {
        const entry = entryOf(story);
        const { content, words, provider = result.provider, model = result.model } = story;
        await save({ id: entry.id, sourceType: 'ai', content, words, provider, model }).then(
          () => (entry.isSaved = true),
          warn('A story could not be saved'),
        );
      }
      return unsaved.some((story) => entryOf(story).isSaved);
    },

    /**
     * The result with what the library knows of its stories.
     * @param {StoryResult} result
     */
    describe(result) {
      const articles = result.articles.map((story) => {
        const { id, isSaved, favorite } = entryOf(story);
        return isSaved ? { ...story, articleId: id, favorite } : story;
      });
      return { ...result, articles, saved_count: articles.filter((story) => story.articleId).length };
    },

    /**
     * @param {string} articleId
     * @param {boolean} favorite
     */
    setFavorite(articleId, favorite) {
      const entry = [...entries.values()].find(({ id }) => id === articleId);
      if (entry) entry.favorite = favorite;
    },
  };
}
