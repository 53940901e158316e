// What the engine knows about particular tools.

/** @type {Record<string, string[]>} Tools that go through their stages by themselves, which the planner is told. */
export const FIXED_WORKFLOWS = {
  create_wordbook: ['确认来源和接收人', '整理或生成', '保存原书和版本', '可选布置并核验'],
  assign_existing_wordbook: ['确认接收人权限', '按名称定位已有书和版本', '布置', '回读安排'],
  import_article_workflow: ['读取完整附件或正文', '保存本机文章', '按需翻译', '核对保存结果'],
  generate_study_story: ['读取指定范围的真实学习词汇', '生成双语记忆文', '保存本机', '回读结果'],
  export_dictation: ['选取真实范围', '沿用导出设置', '生成并下载', '核验实际下载'],
  export_learning_records: ['确认本人或学生范围', '分页读取', '生成导出文件', '下载'],
  start_practice: ['确认词书和范围', '复用学习队列', '启动原学习入口'],
  translate_article: ['确认文章和章节版本', '分段翻译并保留已完成段', '保存', '核对原文和译文'],
  generate_memory_story: ['按指定词汇分组生成', '保存本机文章', '返回实际入口'],
  update_settings: ['校验设置值', '调用原保存流程', '读取保存结果'],
  save_note: ['定位真实词条和版本', '按明确方式编辑', '保存', '回读确认'],
  change_favorite: ['确认词条和收藏词本', '沿原收藏接口保存', '读取结果'],
  manage_favorite_wordbook: ['校验本人的词本', '执行所选操作', '读取结果'],
  word_coaching: ['确认教学关系和学生', '复用带背课堂', '保存明确的实际教学记录'],
  manage_learning_task: ['确认学生和词书任务', '执行所选操作', '读取实际状态'],
  teacher_note: ['确认学生和报告日期', '沿原评语接口读写'],
  admin_accounts: ['检查管理员权限', '执行明确的账号操作', '核对实际账号状态'],
  admin_configuration: ['检查管理员权限', '沿原预算或导出策略接口读写'],
};

/** @param {string} list */
const names = (list) => new Set(list.trim().split(/\s+/));

/** They only get ready for the work that was asked for. */
export const PREPARATION_TOOLS = names('load_tools inspect_ui interact_ui');

/** A failure after any of these is never papered over by a generic reply. */
export const ACCOUNT_DATA_TOOLS = names(`
  create_wordbook prepare_wordbook generate_wordbook append_wordbook_entries save_wordbook edit_wordbook_draft
  list_wordbooks get_wordbook revise_wordbook correct_wordbook_item archive_wordbook delete_wordbook
  assign_wordbook assign_existing_wordbook cancel_wordbook_assignment
  list_favorites manage_favorite_wordbook change_favorite list_notes get_note save_note
  get_learning_data get_weak_words get_word_error_history list_review_words batch_master_words
  export_dictation export_learning_records update_settings manage_memory
  import_article_workflow import_article update_article delete_article translate_article
  generate_study_story generate_memory_story
  find_accounts manage_teaching_relationship manage_learning_task get_teacher_dashboard word_coaching teacher_note
  submit_feedback list_feedback process_feedback admin_accounts admin_configuration account_action`);

/** A model can go round in circles with these. */
export const BROWSING_TOOLS = names('inspect_ui open_page read_builtin_content list_builtin_content');
export const OPENING_TOOLS = names('open_page open_wordbook');
export const WORD_ERROR_READERS = names('get_word_error_history get_weak_words get_learning_data');
