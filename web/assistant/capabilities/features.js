/**
 * Where each feature lives and which tools reach it, in the words that the planner reads.
 * @type {readonly { name: string, routes: string[], tools: string[], rule?: string }[]}
 */
export const FEATURES = [
  {
    name: '全局查词=下滑查词=单词搜索包',
    routes: [],
    tools: ['search_dictionary', 'get_search_library_stats'],
    rule: '搜索包清单计数',
  },
  { name: '词条详情', routes: [], tools: ['read_dictionary'] },
  { name: '首页', routes: ['home'], tools: ['open_page'], rule: '账号排序' },
  { name: '词书', routes: ['books', 'user-wordbook'], tools: ['list_wordbooks'], rule: '同书修订与进度' },
  {
    name: '新学/复习/重点加强',
    routes: ['study', 'review-backlog', 'weak-words'],
    tools: ['start_practice'],
    rule: '本人作答；SRS/全书独立',
  },
  { name: '筛词', routes: ['quick'], tools: ['start_practice'], rule: '当前词书' },
  { name: '收藏', routes: ['favorites', 'favorite-wordbook'], tools: ['list_favorites'], rule: '三轮练习' },
  { name: '笔记', routes: ['my-notes'], tools: ['list_notes'], rule: '本账号笔记' },
  { name: '辨析', routes: ['confusion'], tools: ['start_practice'] },
  { name: '听拼', routes: ['listening', 'audio-dictation'], tools: ['start_practice'], rule: '跟读/听写' },
  { name: '默写导出', routes: ['export', 'dictation-answer'], tools: ['export_dictation'], rule: '默认在线' },
  {
    name: '构词',
    routes: [
      'knowledge-class',
      'knowledge-class-detail',
      'knowledge-class-item',
      'knowledge-class-quiz',
      'knowledge-class-mixed-quiz',
    ],
    tools: ['list_builtin_content'],
  },
  {
    name: '语法',
    routes: ['grammar-learning', 'grammar-learning-detail', 'grammar-learning-practice'],
    tools: ['list_builtin_content'],
  },
  {
    name: '附录',
    routes: ['common-appendices', 'common-appendix-detail'],
    tools: ['list_builtin_content'],
    rule: '原表完整',
  },
  {
    name: '文章/记忆故事',
    routes: ['article-library', 'article-detail', 'ai-story'],
    tools: ['list_articles'],
    rule: '原文译文仅本机',
  },
  {
    name: '词汇测试',
    routes: ['vocabulary-size', 'vocabulary-test-run', 'vocabulary-test-result'],
    tools: ['start_practice'],
    rule: '词汇量/类型/用时',
  },
  {
    name: '数据/诊断/记录/报告',
    routes: ['stats', 'diagnosis', 'learning-records', 'reports', 'weekly-report'],
    tools: ['get_learning_data'],
  },
  {
    name: '学生/任务',
    routes: ['people', 'student-detail'],
    tools: ['manage_teaching_relationship'],
    rule: '默认30/日，不造截止日期',
  },
  {
    name: '带背',
    routes: ['word-coaching', 'vocabulary-program', 'teacher-dictations'],
    tools: ['word_coaching'],
    rule: '教师/管理员，真实标记',
  },
  { name: '账号', routes: ['me', 'account-profile'], tools: ['account_action'], rule: '本人验证' },
  {
    name: '设置/提醒',
    routes: ['display-settings', 'theme-settings', 'study-reminder'],
    tools: ['update_settings'],
  },
  {
    name: '外部/本机工具',
    routes: ['external-tools', 'local-external-tools', 'local-ai-config'],
    tools: ['open_page'],
    rule: '授权本机AI',
  },
  {
    name: '反馈/纠错',
    routes: ['my-feedback', 'word-corrections'],
    tools: ['submit_feedback'],
    rule: '纠错仅管理员',
  },
  {
    name: 'AI管理',
    routes: ['admin-ai-config'],
    tools: ['admin_accounts'],
    rule: '仅管理员，密钥不出服务端',
  },
  { name: 'AI助手', routes: ['ai-assistant'], tools: ['get_context'], rule: '成功回执' },
  { name: '帮助/更新', routes: ['usage-guide', 'about-app', 'open-source-licenses'], tools: ['open_page'] },
];
