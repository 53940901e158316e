import { delegate } from '../../lib/delegate.js';
import { chooseWords, meaningHints } from './word-choice.js';

/** @param {App} app */
export function installStories(app) {
  const { library, changed, favoriteChanged } = app.articles;
  const stories = LumaquillAiStoryController.create({
    root: app.root,
    getState: app.getState,
    isGuestMode: app.isGuestMode,
    ui: LumaquillAiStory,
    generate: app.cloud.generateAiStory,
    library,
    refreshLibrary: () => changed.emit(),
    getBookTitle: app.book.currentBookTitle,
    getMeaningHints: (words) => meaningHints(app, words),
    notify: app.toast,
    onChange: app.dock.sync,
  });

  app.screens.add('ai-story', stories.render, { refresh: () => true });
  app.dispatch.submit.add('ai-story', stories.handleSubmit);
  app.dispatch.click.add('ai-story', stories.handleClick);
  app.dispatch.click.add(
    'ai-story',
    delegate({ '[data-story-fill]': (control) => chooseWords(app, control.dataset.storyFill) }),
  );
  app.dock.sources.story = {
    summary: () => (stories.current().status === 'idle' ? null : stories.current()),
    close: stories.close,
  };
  favoriteChanged.add(stories.updateFavorite);
  app.on.accountReset.add(stories.reset);
  app.stories = stories;
}
