// What kind of thing an instruction asks for, as far as its words tell.

/** @import { Task, VisibleMessage } from './types.js' */

/** @type {(first: string, distance: number, second: string) => string} One of `second` soon after one of `first`. */
const near = (first, distance, second) => `(?:${first}).{0,${distance}}(?:${second})`;
/** @type {(...patterns: string[]) => RegExp} */
const anyOf = (...patterns) => new RegExp(patterns.join('|'), 'is');

/** The product's name, and how an input method tends to misspell it. */
const PRODUCT = '[澜蓝兰岚][羽语雨宇]';
const TURN_INTO = '制成|做成|转成|变成|编成|汇总|合成|转为|变为|弄成';
const CREATE = `制作|新建|创建|生成|整理|建一本|提取|${TURN_INTO}`;
const BOOK = '词书|单词本|词本';
const WORD = '单词|词汇|词';
const GOT_WRONG = '常错|经常错|答错|选错|做错|拼错|错得最多';
const AND_SAVE = '然后保存|顺便保存|并保存';

export const CONVERSATION_REQUEST =
  /^(?:(?:请|你|帮我|给我|能否|能不能)\s*)*(?:按.{1,38}(?:标准|要求).{0,8})?(?:批改|阅卷|润色|校对|proofread|grade\s+(?:this|the)\s+essay)/i;

export const APP_WRITE_REQUEST = anyOf(
  near(
    `存入|保存到|保存至|导入|添加到|加入|布置给|导出|设为|${TURN_INTO}`,
    28,
    `${PRODUCT}|APP|应用|文章库|${BOOK}|词数|笔记|学习记录|学生|默写|故事|文章|PDF|Excel`,
  ),
  near('制作|新建|创建|生成|整理成', 28, BOOK),
  AND_SAVE,
);

export const WORD_ERROR_REQUEST = anyOf(
  near(
    String.raw`最近|近期|近来|(?:过去|近)\s*\d+\s*天|我的|我在${PRODUCT}|本人`,
    32,
    `错词|${near(GOT_WRONG, 12, WORD)}|${near(WORD, 12, GOT_WRONG)}`,
  ),
);

export const APP_REQUEST = anyOf(
  WORD_ERROR_REQUEST.source,

  near(`${PRODUCT}|软件|APP|应用`, 10, '数据|记录|设置|功能|入口'),
  '内置的?(?:课|语法|题库|词书|词库|资料|附录|内容|功能|工具|数据|模型)',
  '词汇量?(?:测试|测评)',

  '(?:学习|学生)(?:进度|记录|统计|测评|成绩|任务)',
  '我的(?:笔记|收藏|词书|错词|文章|账户|账号)',
  '词书[里中内]|待复习词|薄弱词|错题词|收藏词',
  near('今天|昨天|本周', 9, '新学|已学|已背|背过|学习过|复习'),

  `收藏(?:本|词本|夹|列表|单词|词汇)|收藏[里中内]面?的?(?:${WORD})`,
  '错词本|生词本|自建词书|个人词书|不规则动词|操作记录',

  near(
    `保存|导入|制作|新建|创建|生成|整理成|${TURN_INTO}|设为|导出|打开|编辑|修改|读取|查看|查询|删除|记住|存进|加入|添加到`,
    28,
    `${BOOK}|文章库|本机文章|已导入的文章|文章列表|笔记|收藏|错词本|课程|学习记录|默认口音|学习设置|默写|账号|课堂|随身听|随手拼|带背`,
  ),
  near(
    near('把', 28, '收藏|错词|薄弱词|待复习|不规则动词|附录|笔记|今天|昨日|昨天|本周'),
    28,
    `${BOOK}|词数|默写|故事|文章|PDF`,
  ),

  near('词书|单词本|笔记|收藏|文章库|错词本|随身听|随手拼|带背|默写', 12, '保存|布置|设置|开启|导出|删除'),
  `布置(?:给|任务|作业)|${AND_SAVE}|导入文章|续上(?:复习|带背|默写)`,

  near('带我练|带我做|打开|开始|继续|做几道', 20, '语法|构词|词根|词缀|从句'),
  near('语法|构词|从句', 12, '内置|练习页|题库'),
  '(?:对话|聊天)(?:原文|记录)|查词',

  near(
    String.raw`\b(?:save|import|export|assign|delete|open)\b`,
    55,
    String.raw`\b(?:wordbook|article library|learning records?|favorites?|account|settings)\b`,
  ),
);

export const OPERATION_FOLLOW_UP = anyOf(
  '操作记录|内置|直接给我干|重试|核对|核实|保存成功|保存好|存好|完成了吗|成功了吗|继续(?:处理|保存|执行)',
  near('刚才|上轮|上次', 16, '操作|结果|保存|执行'),
);

export const CREATION_WORD = anyOf(CREATE);
export const WORDBOOK_CREATION = anyOf(
  near(`${CREATE}|收藏|错词|薄弱词|不规则动词|附录`, 28, `${BOOK}|词数`),
);

const MATERIAL_REFERENCE =
  /附件|文件|材料|图片|照片|截图|图表|手写|作文|批改|阅卷|评分|题目|[这那][两几]?[页张份]|第[一二三四1-4]张|attachment|photo|image|essay|rubric/i;
const IGNORE_MATERIALS =
  /(?:不要|不用|无需|别)(?:识别|解析|读取|分析)|\bdo not (?:read|analy[sz]e|process) (?:the )?(?:attachment|image|file)s?\b/i;

/**
 * The attachments that a message of the learner means.
 * @param {Task} task
 * @param {VisibleMessage | undefined} message
 * @returns {AssistantAttachment[]}
 */
export function replyAttachments({ attachments, chat }, message) {
  if (!message || IGNORE_MATERIALS.test(message.content)) return [];
  const named = attachments.filter(({ name }) => name && message.content.includes(name));
  if (named.length) return named;

  /** @param {VisibleMessage} carrier */
  const listedOn = (carrier) => attachments.filter(({ id }) => carrier.attachmentIds?.includes(id));
  if (message.attachmentIds?.length) return listedOn(message);
  if (!MATERIAL_REFERENCE.test(message.content)) return [];
  const earlier = chat
    .slice(0, chat.indexOf(message))
    .filter(({ attachmentIds }) => attachmentIds?.length)
    .at(-1);
  return earlier ? listedOn(earlier) : attachments;
}
