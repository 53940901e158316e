import { BILINGUAL_MARK } from '../import/bilingual.js';

export const IMPORT_RULES = [
  '可直接粘贴中文、英文或中英对照文章，也可选择 PDF / TXT；中文原文无需先翻译。',
  '保存后可直接阅读，点击 AI 翻译将中文译成英文、英文译成中文；多章文章可选择章节或全选。',
  '每次换行作为一段；多章文章用单独一行“## 章节标题”分章，已有译文须与原文章数、章号及顺序对应。',
  '逐句对照 TXT 首行为 #!lumaquill-bilingual-v1；每段以 [P1]、[P2] 标记，每句用 EN: 和 ZH: 配对；每章段号重新从 1 开始。',
  'PDF 须包含可提取的文字；首个章节标题前的内容作为前言，标题和正文都不能为空。',
];

export const IMPORT_EXAMPLE = `${BILINGUAL_MARK}
## Chapter 1 The Letter
[P1]
EN: A letter arrived on Monday.
ZH: 星期一来了一封信。
EN: Nobody knew who had sent it.
ZH: 没有人知道是谁寄的。
[P2]
EN: Mia opened it after dinner.
ZH: 晚饭后，米娅拆开了信。`;

const REQUEST = `请把我随后提供的文章整理成澜羽可以导入的逐句中英对照 TXT。
- 英文原文、先后顺序、章节和段落保持不变，必须完整，不改写、不概括、不删减。
- 每个英文句子写在一行 EN: 中，它的中文翻译写在紧随其后的一行 ZH: 中。
- 只输出 UTF-8 纯文本，不加解释，不用代码块；第一行必须是 ${BILINGUAL_MARK}。
- 每章以“## Chapter”加上该章自己的章号和章名开头；段落用 [P1]、[P2] 标记，每章重新编号。
- 文章太长时按完整章节分成多个文件，并在文件之外说明还剩哪些章节没有整理。`;

/** What a learner gives to an AI of their own, to get a file in the bilingual format. */
export function importPrompt() {
  const rules = IMPORT_RULES.map((rule, index) => `${index + 1}. ${rule}`).join('\n');
  return `${REQUEST}\n\n导入规则：\n${rules}\n\n示例：\n${IMPORT_EXAMPLE}\n\n文章如下：\n`;
}
