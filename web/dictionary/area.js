import { delegate } from '../lib/delegate.js';
import { createRelationsView } from './senses/relations-view.js';
import { createPronunciationLines } from './speech/pronunciation-lines.js';
import { createSpeechAdapter } from './speech/speech-adapter.js';
import { createSpeech } from './speech/speech.js';

/**
 * How words sound and what they are related to. The screens that show words are installed after it.
 * @param {App} app
 */
export function installWordReference(app) {
  const { cloud, getState, toast } = app;
  const player = LumaquillPronunciationAudio.create(window, {
    cloud,
    endpoint: LUMAQUILL_SUPABASE.privateLibraryUrl,
  });
  window.LumaquillPronunciation = player;
  app.speech = createSpeech({ getState, toast, adapter: createSpeechAdapter(window) });
  app.pronunciations = createPronunciationLines(app);
  app.wordRelations = createRelationsView(window.LumaquillWordRelations);

  app.dispatch.click.add(
    'speak',
    delegate({ '[data-speak]': ({ dataset }) => app.speech.speak(dataset.speak, dataset.accent) }),
  );
  app.on.accountReset.add(app.speech.stop);
  app.on.accountReset.add(player.reset);
  app.on.accountDeleted.add(player.clearOwner);
}
