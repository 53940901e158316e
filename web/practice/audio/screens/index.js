// The listening screen and the spelling screen.
import { createListeningScreen } from './listening.js';
import { createSpellingScreen } from './spelling.js';

/**
 * @typedef {object} ScreenServices What every session gets from the rest of the page.
 * @property {import('../../../dictionary/speech/speech-adapter.js').SpeechAdapter} adapter
 * @property {(message: string) => void} toast
 * @property {() => void} onLoginRequired
 * @property {(item: StudyItem, settings: AudioSettings) => Promise<StudyItem>} resolveItem
 * @property {(item: StudyItem) => boolean} isFavorite
 * @property {(item: StudyItem) => Promise<boolean>} toggleFavorite says itself when it has added, or failed
 * @property {(item: StudyItem) => unknown} favoriteMore
 *
 * @typedef {object} ScreenSession
 * @property {AudioKind} kind
 * @property {HTMLElement} root
 * @property {readonly StudyItem[]} items
 * @property {AudioSettings} settings
 * @property {Record<string, any>} [progress] as it was saved
 * @property {boolean} previewOnly a guest may look, and nothing more
 * @property {string} sourceName
 * @property {AudioScope} scope
 * @property {typeof import('../scopes.js').SCOPES} scopes
 * @property {() => boolean} isVisible
 * @property {() => void} onProgress the progress or the settings may have changed
 * @property {() => void} onStateChange
 * @property {(settings: AudioSettings) => void} saveSettings
 * @property {(scope: AudioScope) => void} onScopeChange
 *
 * @typedef {ScreenServices & ScreenSession} ScreenOptions
 *
 * @typedef {object} Screen
 * @property {() => void} render
 * @property {() => boolean} start begins to play or to ask; false when it cannot
 * @property {() => void} [toggle]
 * @property {() => void} pause
 * @property {(accent: string) => void} setAccent
 * @property {() => void} refreshDetails
 * @property {() => void} openSettings
 * @property {() => boolean} dismissSheet true when one was open
 * @property {() => Record<string, any>} progress
 * @property {() => AudioSettings} settings
 * @property {() => { word: string, index: number, total: number, playing: boolean, error: string }} summary
 * @property {(event: MouseEvent) => unknown} handleClick
 * @property {(event: SubmitEvent) => unknown} handleSubmit
 * @property {(event: Event) => unknown} [handleInput]
 * @property {(event: KeyboardEvent) => unknown} [handleKey]
 * @property {() => void} dispose
 */

/**
 * @param {ScreenOptions} options
 * @returns {Screen}
 */
export function create(options) {
  return options.kind === 'dictation' ? createSpellingScreen(options) : createListeningScreen(options);
}
