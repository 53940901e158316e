import { boolean, enumeration, freeObject, id, integer, object, strings, text } from '../schema.js';

/** @type {import('../types.js').ToolGroup} */
export const studyTools = () => [
  {
    name: 'list_review_words',
    title: '读取待复习词汇',
    description:
      '读取当前账号待复习词条列表（含词义、复习次数、错题次数与薄弱分），用于筛选简单词或查看复习队列。',
    inputSchema: object({
      scope: enumeration('due', 'history'),
      query: text(120),
      offset: integer(0, 10_000),
      limit: integer(1, 200),
    }),
    forwardTo: 'listReviewWords',
    planningHints: ['复习', '待复习', '斩词', '斩掉', '简单', '标为已掌握', '标记已掌握'],
  },
  {
    name: 'batch_master_words',
    title: '批量标记已掌握',
    description:
      '将一批单词批量标记为已掌握（斩词）。必须先confirmed:false列出候选名单请用户确认，用户确认后再confirmed:true真正执行。',
    inputSchema: object({ words: strings, confirmed: boolean }, ['words']),
    forwardTo: 'batchMasterWords',
    planningHints: ['斩词', '斩掉', '标为已掌握', '标记已掌握'],
  },
  {
    name: 'start_practice',
    title: '开始学习',
    description:
      '启动真实学习入口；语法/构词用courseId或courseQuery，语法可在课程名或主题前加初中/高中限定学段。勿用itemIds；真人作答产生学习成绩。',
    inputSchema: object(
      {
        mode: enumeration(
          'new',
          'review',
          'history',
          'weak',
          'book-review',
          'quick',
          'confusion',
          'vocabulary-test',
          'grammar',
          'knowledge',
          'listening',
          'audio-dictation',
          'coaching',
        ),
        courseId: text(160),
        courseQuery: text(160),
        wordbookId: id,
        revisionId: id,
        studentId: id,
        scope: enumeration('today-new', 'today-review', 'custom', 'book'),
        itemIds: strings,
      },
      ['mode'],
    ),
    forwardTo: 'startStudy',
  },
  {
    name: 'update_settings',
    title: '修改设置',
    description: '修改本人原有学习、发音、显示和提醒设置，使用原保存流程。',
    inputSchema: object({ changes: freeObject }, ['changes']),
    forwardTo: 'updateSettings',
  },
  {
    name: 'open_wordbook',
    title: '打开词书',
    description: '打开实际词书结果，activate:true同时设为当前正在背的词书。',
    inputSchema: object({ wordbookId: id, revisionId: id, activate: boolean }, ['wordbookId']),
    forwardTo: 'openWordbook',
  },
];
