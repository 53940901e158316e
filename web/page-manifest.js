/**
 * Everything the page is made of. Sources are relative to web/.
 *
 * A script's `global` is published with the source's default export, or else with its frozen named exports.
 * A script without a `source` is written by the content build or copied from a package.
 *
 * @typedef {{ name: string, source?: string, global?: string }} PageAsset
 */

export const SHARED_MODULES = 'shared-modules.js';

/** @type {PageAsset[]} In load order. */
export const STYLESHEETS = [
  { name: 'styles.css', source: 'app/styles.css' },
  // The design system is a cascade layer, so its place in this list does not matter.
  { name: 'design-system.css', source: 'ui/design-system.css' },
  // Written by the font step of the build.
  { name: 'chinese-fonts.css' },
  { name: 'account-ui.css', source: 'account/account.css' },
  { name: 'audio-training.css', source: 'practice/audio/audio-training.css' },
  { name: 'word-notes-ui.css', source: 'notes/word-notes-ui.css' },
  { name: 'common-appendices.css', source: 'reference/common-appendices.css' },
  { name: 'word-coaching.css', source: 'coaching/word-coaching.css' },
  { name: 'video-classroom.css', source: 'classroom/video-classroom.css' },
];

/** @type {PageAsset[]} In load order: a script may read the global of an earlier one as it loads. */
export const SCRIPTS = [
  // The modules of lib/ and ui/ that the scripts below import, once for all of them; the build writes it.
  script(SHARED_MODULES),
  script('config.js', 'backend/deployment.js', 'LUMAQUILL_SUPABASE'),
  // Backend and account
  script('supabase-client.js', 'backend/client/index.js', 'LumaquillSupabaseClient'),
  script('legal-documents.js', 'account/legal/index.js', 'LumaquillLegalDocuments'),
  script('account-ui.js', 'account/ui/index.js', 'LumaquillAccountUI'),
  script('admin-account-controller.js', 'account/admin/index.js', 'LumaquillAdminAccountController'),
  script('avatar-image.js', 'account/avatar-image.js', 'LumaquillAvatarImage'),
  script('private-library.js', 'backend/library/private-library.js', 'LumaquillPrivateLibrary'),
  script('content-cache.js', 'backend/library/content-cache.js', 'LumaquillContentCache'),

  // Study engine and listening
  script('rare-meanings-data.js'),
  script('lookup-senses.js'),
  script('rare-meanings.js', 'dictionary/senses/rare-meanings.js', 'LumaquillRareMeanings'),
  script('learning-engine.js', 'study/engine/index.js', 'LumaquillLearningEngine'),
  script('daily-sync-state.js', 'sync/daily-state.js', 'LumaquillDailySyncState'),
  script('pronunciation-audio.js', 'dictionary/speech/pronunciation-audio.js', 'LumaquillPronunciationAudio'),
  script('audio-training.js', 'practice/audio/core/index.js', 'LumaquillAudioTraining'),
  script('audio-training-progress.js', 'practice/audio/progress-store.js', 'LumaquillAudioTrainingProgress'),
  script('audio-training-ui.js', 'practice/audio/screens/index.js', 'LumaquillAudioTrainingUI'),
  script('audio-training-controller.js', 'practice/audio/controller.js', 'LumaquillAudioTrainingController'),
  script('favorite-practice.js', 'practice/favorites/index.js', 'LumaquillFavoritePractice'),
  script('book-review.js', 'practice/book-review/index.js', 'LumaquillBookReview'),
  script('study-history-picker.js', 'study/lists/history-picker.js', 'LumaquillStudyHistoryPicker'),

  // Desktop
  script('floating-session-dock.js', 'desktop/floating-session-dock.js', 'LumaquillFloatingSessionDock'),
  script(
    'study-reminder-controller.js',
    'desktop/reminder-controller.js',
    'LumaquillStudyReminderController',
  ),
  script('app-update-controller.js', 'desktop/update-controller.js', 'LumaquillAppUpdateController'),

  // Articles and outside tools
  script('article-library.js', 'articles/store/library.js', 'LumaquillArticleLibrary'),
  script('article-import-chapters.js', 'articles/import/chapters.js', 'LumaquillArticleImportChapters'),
  script('article-import-service.js', 'articles/import/service.js', 'LumaquillArticleImportService'),
  script('article-bridge.js', 'external-tools/bridge/bridge.js', 'LumaquillArticleBridge'),
  script('external-tools.js', 'external-tools/local/controller.js', 'LumaquillExternalTools'),
  script('remote-tools.js', 'external-tools/remote/controller.js', 'LumaquillRemoteTools'),
  script('article-file-import.js', 'articles/import/file.js', 'LumaquillArticleFileImport'),
  script('ai-story.js', 'ai/stories/page.js', 'LumaquillAiStory'),
  script('ai-story-controller.js', 'ai/stories/controller.js', 'LumaquillAiStoryController'),
  script(
    'article-reading-progress.js',
    'articles/progress/reading-progress.js',
    'LumaquillArticleReadingProgress',
  ),
  script('reader-chapters.js', 'articles/books/chapter-titles.js', 'LumaquillReaderChapters'),
  script('reader-books.js', 'articles/books/books.js', 'LumaquillReaderBooks'),
  script('article-reader.js', 'articles/reader/reader.js', 'LumaquillArticleReader'),
  script('article-library-ui.js', 'articles/pages/controller.js', 'LumaquillArticleLibraryUI'),

  // Dictionary
  script('search-pack.js', 'dictionary/search/search-pack.js', 'LumaquillSearchPack'),
  script('dictionary-search.js', 'dictionary/search/dictionary-search.js', 'LumaquillDictionarySearch'),
  script(
    'dictionary-result-controller.js',
    'dictionary/search/result-controller.js',
    'LumaquillDictionaryResultController',
  ),
  script(
    'example-lookup-controller.js',
    'dictionary/lookup/example-lookup.js',
    'LumaquillExampleLookupController',
  ),
  script('global-lookup.js', 'dictionary/lookup/global-lookup.js', 'LumaquillGlobalLookup'),

  // Courses
  script(
    'knowledge-class-controller.js',
    'courses/formation/controller.js',
    'LumaquillKnowledgeClassController',
  ),
  script(
    'grammar-learning-controller.js',
    'courses/grammar/controller.js',
    'LumaquillGrammarLearningController',
  ),
  script(
    'confusion-learning-controller.js',
    'courses/confusion/controller.js',
    'LumaquillConfusionLearningController',
  ),

  // Practice, word books and teaching
  script(
    'personal-wordbook-controller.js',
    'favorites/personal-wordbook-controller.js',
    'LumaquillPersonalWordbookController',
  ),
  script(
    'material-import-controller.js',
    'wordbooks/material/controller.js',
    'LumaquillMaterialImportController',
  ),
  script(
    'wordbook-import-controller.js',
    'wordbooks/composer/controller.js',
    'LumaquillWordbookImportController',
  ),
  script(
    'user-wordbook-catalog-controller.js',
    'wordbooks/catalog/controller.js',
    'LumaquillUserWordbookCatalogController',
  ),
  script(
    'user-wordbook-lifecycle-controller.js',
    'wordbooks/lifecycle.js',
    'LumaquillUserWordbookLifecycleController',
  ),
  script('user-wordbooks.js', 'wordbooks/model/index.js', 'LumaquillUserWordbooks'),
  script('material-import.js', 'wordbooks/material/matcher.js', 'LumaquillMaterialImport'),
  script('diagnosis-rules.js', 'teaching/diagnosis/rules.js', 'LumaquillDiagnosisRules'),
  script(
    'learning-diagnosis-controller.js',
    'teaching/diagnosis/controller.js',
    'LumaquillLearningDiagnosisController',
  ),
  script(
    'word-correction-controller.js',
    'feedback/word-correction-controller.js',
    'LumaquillWordCorrectionController',
  ),
  script(
    'word-feedback-controller.js',
    'feedback/word-feedback-controller.js',
    'LumaquillWordFeedbackController',
  ),
  script('learning-report-view.js', 'teaching/reports/view.js', 'LumaquillLearningReportView'),
  script(
    'learning-report-controller.js',
    'teaching/reports/controller.js',
    'LumaquillLearningReportController',
  ),
  script('student-learning-data.js', 'teaching/student/learning-data.js', 'LumaquillStudentLearningData'),
  script(
    'student-detail-controller.js',
    'teaching/student/controller.js',
    'LumaquillStudentDetailController',
  ),
  script('learning-stats-view.js', 'teaching/statistics/view.js', 'LumaquillLearningStatsView'),
  script('learning-stats-data.js', 'teaching/statistics/data.js', 'LumaquillLearningStatsData'),
  script('people-controller.js', 'teaching/people/controller.js', 'LumaquillPeopleController'),
  script('teacher-content.js', 'teaching/content/teacher-content.js', 'LumaquillTeacherContent'),

  // Printing
  script(
    'dictation-export-controller.js',
    'printing/export/controller.js',
    'LumaquillDictationExportController',
  ),
  script(
    'dictation-answer-controller.js',
    'printing/answers/controller.js',
    'LumaquillDictationAnswerController',
  ),
  script('dictation-export.js', 'printing/dictation-export.js', 'LumaquillDictationExport'),
  script('dictation-assessment.js', 'printing/answers/assessment.js', 'LumaquillDictationAssessment'),
  script('coaching-guide-examples.js'),
  script('vendor/qrcode-generator.js'),
  script('web-print.js', 'printing/web-print.js', 'LumaquillWebPrint'),
  script('pdf-download.js', 'printing/pdf/download.js', 'LumaquillPdfDownload'),

  // Stores and views
  script('web-learning-store.js', 'app/learning/store.js', 'LumaquillWebLearningStore'),
  script('word-formation.js', 'courses/formation/word-formation.js', 'LumaquillKnowledgeClass'),
  script('word-relations.js', 'dictionary/senses/word-relations.js', 'LumaquillWordRelations'),
  script('study-distinction.js', 'study/distinction/index.js', 'LumaquillStudyDistinction'),
  script(
    'study-distinction-controller.js',
    'study/distinction/controller.js',
    'LumaquillStudyDistinctionController',
  ),
  script('view-state.js', 'app/routes/view-state.js', 'LumaquillViewState'),
  script('word-notes-ui.js', 'notes/word-notes-ui.js', 'LumaquillWordNotes'),
  script('word-note-controller.js', 'notes/word-note-controller.js', 'LumaquillWordNoteController'),
  script('grammar-learning.js', 'courses/grammar/grammar-learning.js', 'LumaquillGrammarLearning'),
  script('vocabulary-test.js', 'courses/vocabulary/vocabulary-test.js', 'LumaquillVocabularyTest'),
  script('display-settings.js', 'settings/display-settings.js', 'LumaquillDisplaySettings'),
  script('common-appendices.js', 'reference/common-appendices.js', 'LumaquillCommonAppendices'),
  script('book-source-materials.js', 'reference/book-source-materials.js', 'LumaquillBookSourceMaterials'),
  script('item-study-view.js', 'study/detail/view.js', 'LumaquillItemStudyView'),
  script('word-coaching.js', 'coaching/model.js', 'LumaquillWordCoaching'),
  script('word-coaching-controller.js', 'coaching/controller.js', 'LumaquillWordCoachingController'),
  script('video-classroom.js', 'classroom/video-classroom.js', 'LumaquillClassroom'),

  // Assistant
  script('ai-assistant-tools.js', 'assistant/tools/index.js', 'LumaquillAssistantTools'),
  script('assistant-capabilities.js', 'assistant/capabilities/index.js', 'LumaquillAssistantCapabilities'),
  script('ai-assistant-app-actions.js', 'assistant/actions/index.js', 'LumaquillAssistantAppActions'),
  script('ai-assistant-app-host.js', 'assistant/host/index.js', 'LumaquillAssistantAppHost'),
  script('ai-assistant.js', 'assistant/engine/index.js', 'LumaquillAssistant'),
  script('ai-assistant-controller.js', 'assistant/page/controller.js', 'LumaquillAssistantController'),
  script('assistant-attachments.js', 'assistant/attachments/index.js', 'LumaquillAssistantAttachments'),

  // Shell
  script('home-shortcuts.js', 'home/shortcuts.js', 'LumaquillHomeShortcuts'),
  script('app.js', 'app/main.js', 'LumaquillApp'),
];

/** @type {PageAsset[]} Built like the scripts, but loaded on demand: workers, worklets, other pages' code. */
export const ON_DEMAND = [
  // One on each line.
  script('word-relations-worker.js', 'dictionary/senses/word-relations-worker.js'),
  script('classroom-denoiser.js', 'classroom/devices/denoiser-worklet.js'),
];

/** Served name to file or folder under node_modules. Only what the page really loads belongs here. */
export const VENDOR_FILES = {
  'vendor/livekit-client.umd.js': 'livekit-client/dist/livekit-client.umd.js',
  'vendor/rnnoise/rnnoise.wasm': '@jitsi/rnnoise-wasm/dist/rnnoise.wasm',
  'vendor/webm-muxer.js': 'webm-muxer/build/webm-muxer.js',
  'vendor/html2canvas.min.js': 'html2canvas/dist/html2canvas.min.js',
  'vendor/qrcode-generator.js': 'qrcode-generator/dist/qrcode.js',
  'vendor/pdfjs/pdf.mjs': 'pdfjs-dist/legacy/build/pdf.min.mjs',
  'vendor/pdfjs/pdf.worker.mjs': 'pdfjs-dist/legacy/build/pdf.worker.min.mjs',
  'vendor/pdfjs/cmaps': 'pdfjs-dist/cmaps',
  'vendor/pdfjs/standard_fonts': 'pdfjs-dist/standard_fonts',
};

/**
 * @param {string} name
 * @param {string} [source]
 * @param {string} [global]
 */
function script(name, source, global) {
  return { name, source, global };
}
