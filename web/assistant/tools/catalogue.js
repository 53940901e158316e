import { administrationTools } from './groups/administration.js';
import { articleTools } from './groups/articles.js';
import { assignmentTools } from './groups/assignments.js';
import { builtinContentTools } from './groups/builtin-content.js';
import { contextTools } from './groups/context.js';
import { exportTools } from './groups/exports.js';
import { favoriteTools } from './groups/favorites.js';
import { feedbackTools } from './groups/feedback.js';
import { importWorkflow } from './groups/import-workflow.js';
import { learningTaskTools } from './groups/learning-tasks.js';
import { learningTools } from './groups/learning.js';
import { memoryTools } from './groups/memory.js';
import { noteTools } from './groups/notes.js';
import { pageTools } from './groups/page.js';
import { storyWorkflow } from './groups/story-workflow.js';
import { studyTools } from './groups/study.js';
import { teachingTools } from './groups/teaching.js';
import { draftTools } from './groups/wordbook-drafts.js';
import { wordbookWorkflows } from './groups/wordbook-workflows.js';
import { wordbookTools } from './groups/wordbooks.js';

/** @type {import('./types.js').ToolGroup[]} */
export const GROUPS = [
  // One on each line.
  administrationTools,
  articleTools,
  exportTools,
  memoryTools,
  studyTools,
  contextTools,
  favoriteTools,
  feedbackTools,
  importWorkflow,
  learningTaskTools,
  learningTools,
  noteTools,
  storyWorkflow,
  teachingTools,
  assignmentTools,
  builtinContentTools,
  draftTools,
  wordbookTools,
  wordbookWorkflows,
  pageTools,
];

/** The order in which the planner is offered tools. A tool that is not named here comes last. */
export const CATALOGUE_ORDER = `
  get_context get_app_features get_search_library_stats list_builtin_content read_builtin_content
  get_generation_prompts search_dictionary read_dictionary
  prepare_wordbook generate_wordbook get_wordbook_draft append_wordbook_entries save_wordbook edit_wordbook_draft
  list_wordbooks get_wordbook revise_wordbook correct_wordbook_item archive_wordbook delete_wordbook
  find_accounts assign_wordbook cancel_wordbook_assignment
  get_learning_data get_weak_words get_word_error_history manage_memory list_review_words batch_master_words
  list_notes get_note save_note list_favorites manage_favorite_wordbook change_favorite
  inspect_ui interact_ui
  list_articles get_article import_article update_article delete_article translate_article generate_memory_story
  extract_material start_practice update_settings export_dictation export_learning_records open_page open_wordbook
  manage_teaching_relationship get_teacher_dashboard word_coaching manage_learning_task teacher_note
  submit_feedback list_feedback process_feedback admin_accounts admin_configuration account_action
  create_wordbook assign_existing_wordbook import_article_workflow generate_study_story`
  .trim()
  .split(/\s+/);
