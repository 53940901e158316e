import { enumeration, id, integer, object, strings, text } from '../schema.js';

/** @type {import('../types.js').ToolGroup} */
export const exportTools = () => [
  {
    name: 'export_dictation',
    title: '导出默写材料',
    description:
      '一次实际生成并下载PDF/CSV，可completeAfterTools:true，复用原UI选择/默认。' +
      '默认在线扫码版(outputMode:online)，仅用户要求离线才用offline；未明确默写方向且记忆里无偏好时省略direction由工具询问用户。' +
      'scope:today_reviewed=今天已复习，today_learned=今天已学，weak=跨书薄弱词，error_history=历史累计错题，due_review=今日待复习，today_new_plan=今日新词计划。' +
      '直接调用，不先查学情/目录/管理员策略。指定书用wordbookId或名称wordbookQuery；学生用studentId。',
    inputSchema: object({
      wordbookId: id,
      wordbookQuery: text(160),
      revisionId: id,
      studentId: id,
      direction: enumeration('en_to_zh', 'zh_to_en', 'answers', 'guide'),
      answerPolicy: enumeration('immediate', 'manual', 'scheduled'),
      format: enumeration('pdf', 'csv'),
      itemIds: strings,
      quantity: integer(1, 25_000),
      scope: enumeration(
        'today_reviewed',
        'today_learned',
        'due_review',
        'today_new_plan',
        'weak',
        'error_history',
        'learning',
        'consolidating',
        'custom',
        'mastered',
        'unseen',
        'all',
      ),
      historySource: enumeration('new', 'review'),
      studyDay: { ...text(10), description: '已完成记录的学习日YYYY-MM-DD；配合historySource，省略为今天' },
      title: text(160),
      outputMode: enumeration('online', 'offline'),
      openAt: text(80),
    }),
    forwardTo: 'exportDictation',
    planningHints: ['导出', '默写', '打印', 'pdf', 'PDF'],
  },
  {
    name: 'export_learning_records',
    title: '导出学习记录',
    description: '一次实际导出有权读取的学习记录，可completeAfterTools:true；无须先把全量记录发送给模型。',
    inputSchema: object({
      format: enumeration('json', 'csv'),
      studentId: id,
      period: enumeration('all', 'today', 'week', 'month'),
    }),
    forwardTo: 'exportLearningRecords',
    planningHints: ['导出学习记录', '导出打卡记录'],
  },
];
