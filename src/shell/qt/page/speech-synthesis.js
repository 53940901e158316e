// The engine's speech synthesis has no voices, and its utterances accept no others, so both are replaced.
{
  /** @type {SpeechSynthesisVoice[]} */
  const VOICES = [
    ['en-US', 'English (United States)'],
    ['en-GB', 'English (United Kingdom)'],
    ['zh-CN', '中文（普通话）'],
  ].map(([lang, name], index) =>
    Object.freeze({ lang, name, voiceURI: name, localService: true, default: index === 0 }),
  );

  class Utterance extends EventTarget {
    lang = '';
    /** @type {SpeechSynthesisVoice | null} */
    voice = null;
    rate = 1;
    pitch = 1;
    volume = 1;

    constructor(text = '') {
      super();
      this.text = String(text);
      for (const type of ['start', 'boundary', 'pause', 'resume', 'end', 'error']) {
        const handlerName = 'on' + type;
        Reflect.set(this, handlerName, null);
        this.addEventListener(type, (event) => {
          const handler = Reflect.get(this, handlerName);
          if (typeof handler === 'function') handler.call(this, event);
        });
      }
    }
  }

  /**
   * @param {Utterance} utterance
   * @param {string} type
   * @param {{ name?: string, charIndex?: number, charLength?: number, error?: unknown }} [details]
   */
  const notify = (utterance, type, details) => {
    utterance.dispatchEvent(
      Object.assign(new Event(type), { utterance, charIndex: 0, charLength: 0, name: '', ...details }),
    );
  };

  /** @param {Utterance} utterance */
  const languageOf = ({ voice, lang, text }) => {
    const wanted = (voice?.lang || lang || (/\p{Script=Han}/u.test(text) ? 'zh' : 'en')).toLowerCase();
    const match =
      VOICES.find((known) => known.lang.toLowerCase() === wanted) ??
      VOICES.find((known) => known.lang.startsWith(wanted.slice(0, 2)));
    return (match ?? VOICES[0]).lang;
  };

  class Synthesis extends EventTarget {
    /** @type {Utterance[]} */
    #queue = [];
    /** @type {{ utterance: Utterance, playback: SpeechPlayback } | null} */
    #current = null;
    paused = false;
    onvoiceschanged = null;

    get speaking() {
      return this.#current !== null;
    }

    get pending() {
      return this.#queue.length > 0;
    }

    getVoices() {
      return [...VOICES];
    }

    /** @param {Utterance} utterance */
    speak(utterance) {
      if (!(utterance instanceof Utterance)) throw new TypeError('speak() takes a SpeechSynthesisUtterance');
      this.#queue.push(utterance);
      this.#speakNext();
    }

    cancel() {
      const waiting = this.#queue.splice(0);
      const current = this.#current;
      this.#current = null;
      current?.playback.stop();
      // As in a browser, the events come after the call has returned.
      setTimeout(() => {
        if (current) notify(current.utterance, 'error', { error: 'interrupted' });
        for (const utterance of waiting) notify(utterance, 'error', { error: 'canceled' });
      });
    }

    pause() {
      if (this.paused) return;
      this.paused = true;
      this.#current?.playback.pause();
      if (this.#current) notify(this.#current.utterance, 'pause');
    }

    resume() {
      if (!this.paused) return;
      this.paused = false;
      this.#current?.playback.resume();
      if (this.#current) notify(this.#current.utterance, 'resume');
      this.#speakNext();
    }

    async #speakNext() {
      const utterance = this.#current || this.paused ? undefined : this.#queue.shift();
      if (!utterance) return;
      const { rate, pitch, volume } = utterance;
      const text = String(utterance.text);
      const playback = new SpeechPlayback({ lang: languageOf(utterance), rate, pitch, volume });
      this.#current = { utterance, playback };

      const error = await playback
        .speak(text, {
          onStart: () => notify(utterance, 'start'),
          onWord: (charIndex, charLength) =>
            notify(utterance, 'boundary', { name: 'word', charIndex, charLength }),
        })
        .catch((code) => code);
      if (this.#current?.playback !== playback) return;
      this.#current = null;
      if (error) notify(utterance, 'error', { error });
      else notify(utterance, 'end', { charIndex: text.length });
      this.#speakNext();
    }
  }

  Object.defineProperties(globalThis, {
    speechSynthesis: { value: new Synthesis(), configurable: true, enumerable: true },
    SpeechSynthesisUtterance: { value: Utterance, configurable: true, writable: true },
  });
}
