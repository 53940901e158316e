// What the served scripts publish on `window`; see page-manifest.js.

declare var LUMAQUILL_SUPABASE: typeof import('./backend/deployment.js').default;
declare var LumaquillSupabaseClient: typeof import('./backend/client/index.js').default;
declare var LumaquillLegalDocuments: typeof import('./account/legal/index.js');
declare var LumaquillAccountUI: typeof import('./account/ui/index.js');
declare var LumaquillAdminAccountController: typeof import('./account/admin/index.js');
declare var LumaquillAvatarImage: typeof import('./account/avatar-image.js');
declare var LumaquillDisplaySettings: typeof import('./settings/display-settings.js');
declare var LumaquillCommonAppendices: typeof import('./reference/common-appendices.js');
declare var LumaquillBookSourceMaterials: typeof import('./reference/book-source-materials.js');
declare var LumaquillWordNotes: typeof import('./notes/word-notes-ui.js');
declare var LumaquillWordNoteController: typeof import('./notes/word-note-controller.js');
declare var LumaquillHomeShortcuts: typeof import('./home/shortcuts.js');
declare var LumaquillLearningEngine: typeof import('./study/engine/index.js');
declare var LumaquillWebLearningStore: typeof import('./app/learning/store.js');
declare var LumaquillViewState: typeof import('./app/routes/view-state.js');
declare var LumaquillHandleBack: (source?: import('./app/routes/navigation.js').BackSource) => boolean;
declare var LumaquillStudyHistoryPicker: typeof import('./study/lists/history-picker.js');
declare var LumaquillPrivateLibrary: typeof import('./backend/library/private-library.js');
declare var LumaquillContentCache: typeof import('./backend/library/content-cache.js');
declare var LumaquillRareMeaningsData: RareMeaningsData | undefined;
declare var LumaquillLookupSenses: LookupSenses | undefined;
declare var LumaquillRareMeanings: typeof import('./dictionary/senses/rare-meanings.js').default;
declare var LumaquillWordRelations: typeof import('./dictionary/senses/word-relations.js');
declare var LumaquillPronunciationAudio: typeof import('./dictionary/speech/pronunciation-audio.js');
declare var LumaquillPronunciation: import('./dictionary/speech/pronunciation-audio.js').PronunciationPlayer;
