/* exported SpeechPlayback */

/**
 * Speaks one text, a sentence at a time. The synthesiser does not tell when it reaches a word, so the words
 * of a sentence share its sound in proportion to their length.
 */
class SpeechPlayback {
  static #BOUNDARY_CHECK_MS = 25;
  /** The silence that the synthesiser leaves after a sentence, at the normal rate. */
  static #CLOSING_PAUSE_SECONDS = 0.3;

  #audio = new Audio();
  #stopped = new AbortController();
  #paused = false;
  #voice;

  /** @param {{ lang: string, rate: number, pitch: number, volume: number }} voice */
  constructor(voice) {
    this.#voice = voice;
    this.#audio.volume = Math.min(Math.max(voice.volume, 0), 1);
  }

  /**
   * Resolves when all is said or `stop` was called, and rejects with a Web Speech error code.
   * @param {string} text
   * @param {{ onStart: () => void, onWord: (index: number, length: number) => void }} progress
   */
  async speak(text, { onStart, onWord }) {
    const sentences = this.#segments(text, 'sentence').filter(({ segment }) => segment.trim());
    let upcoming = this.#synthesize(sentences[0]);
    for (const [position, { segment, index }] of sentences.entries()) {
      const sound = await upcoming;
      if (this.#stopped.signal.aborted) return;
      if (!sound) throw 'synthesis-failed';
      upcoming = this.#synthesize(sentences[position + 1]);
      if (position === 0) onStart();
      await this.#play(sound, segment, (word) => onWord(index + word.index, word.segment.length));
    }
    if (!sentences.length) onStart();
  }

  pause() {
    this.#paused = true;
    this.#audio.pause();
  }

  resume() {
    this.#paused = false;
    if (this.#audio.src && !this.#audio.ended) this.#startAudio();
  }

  stop() {
    this.#audio.pause();
    this.#stopped.abort();
  }

  /**
   * @param {string} text
   * @param {'sentence' | 'word'} granularity
   */
  #segments(text, granularity) {
    return [...new Intl.Segmenter(this.#voice.lang, { granularity }).segment(text)];
  }

  /** @param {Intl.SegmentData | undefined} sentence */
  async #synthesize(sentence) {
    if (!sentence) return null;
    const { lang, rate, pitch } = this.#voice;
    const base64 = await channel
      .call((host, callId) => host.synthesize(callId, sentence.segment, lang, rate, pitch))
      .catch(() => null);
    return base64 && `data:audio/wav;base64,${base64}`;
  }

  #startAudio() {
    // A pause before the sound begins rejects this promise; a real failure is an error event as well.
    this.#audio.play().catch(() => {});
  }

  /**
   * @param {string} sound
   * @param {string} sentence
   * @param {(word: Intl.SegmentData) => void} onWord
   */
  async #play(sound, sentence, onWord) {
    const audio = this.#audio;
    const { signal } = this.#stopped;
    if (signal.aborted) return;
    const words = this.#segments(sentence, 'word').filter(({ isWordLike }) => isWordLike);

    /** @param {number} share how much of the sentence has been said, from 0 to 1 */
    const reach = (share) => {
      while (words.length && !signal.aborted && words[0].index <= share * sentence.trimEnd().length) {
        onWord(words.splice(0, 1)[0]);
      }
    };
    const timer = setInterval(() => {
      const spoken = audio.duration - SpeechPlayback.#CLOSING_PAUSE_SECONDS / this.#voice.rate;
      if (!audio.paused) reach(audio.currentTime / Math.max(spoken, audio.duration / 2));
    }, SpeechPlayback.#BOUNDARY_CHECK_MS);

    await new Promise((resolve, reject) => {
      audio.onended = signal.onabort = resolve;
      audio.onerror = () => reject('audio-hardware');
      audio.src = sound;
      if (!this.#paused) this.#startAudio();
    }).finally(() => clearInterval(timer));
    reach(1);
  }
}
