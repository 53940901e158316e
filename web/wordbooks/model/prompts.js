// What a learner gives to an outside AI, together with their material, to get text that can be imported.
import { COMPLETE_VOCABULARY_SCHEMA } from './document-schema.js';

export const DEFAULT_WORDBOOK_PROMPT =
  '请根据以下材料提取适合英语学习的词汇和词组，每行输出“英文 + 中文释义”。优先保留高频、易混淆、考试常见和与主题相关的表达；过滤专有名词和过于基础的词。英文使用原形，词组保留自然搭配，中文释义简洁准确。不要添加编号、解释或 Markdown，只输出可直接粘贴到澜羽单词本的词条。';

const SAMPLE_ENTRY = {
  lemma: 'conduct',
  display: 'conduct',
  lexical_type: 'word',
  ipa_uk: '/kənˈdʌkt/',
  ipa_us: '/kənˈdʌkt/',
  forms_in_material: ['conducted'],
  senses: [
    {
      part_of_speech: 'v.',
      meaning_zh: '进行；实施',
      ipa_uk: '',
      ipa_us: '',
      examples: [
        {
          sentence_en: 'The team conducted a survey of local families.',
          sentence_zh: '该团队对当地家庭进行了一项调查。',
          review_note: '',
        },
      ],
      review_note: '',
    },
  ],
  phrases: [
    {
      text: 'conduct a survey',
      meaning_zh: '进行调查',
      sentence_en: 'The team conducted a survey of local families.',
      sentence_zh: '该团队对当地家庭进行了一项调查。',
      review_note: '',
    },
  ],
  review_note: '',
};

export const DEFAULT_COMPLETE_WORDBOOK_PROMPT = `请根据我上传的文件，整理一本可以导入澜羽的完整英语词书。请依次完成以下六步。

1. 阅读材料。通读我上传的全部文件，只以这些文件为依据。如果没有收到文件，或文件内容无法读取，请停下来告诉我，不要自行编写词书。
2. 提取词条。选出有学习价值的单词、词组和固定搭配，略去人名、地名和过于基础的词。lemma 写单词原形或完整词组；forms_in_material 只列出材料中真正出现过的形式。同一个词只写一个词条，不同含义写成不同义项。
3. 标注词条。为每个义项写出词性和符合材料语境的简体中文释义，为词条写出英式和美式音标；读音随词性或含义变化时，把音标写在对应义项里。拿不准的字段请留空，并在 review_note 中具体说明哪里需要核验，不要猜测。
4. 摘录例句和搭配。逐字摘录材料中的原句，放在对应义项的 examples 中；把材料中真实出现的搭配放在 phrases 中；两者都配上自然、准确的中文翻译。没有合适的原句就留空，只有我明确允许时才可以补充例句。
5. 核对原文。逐条确认摘录的句子确实出现在材料中，没有改写或拼接。不要标注来源，也不要写文件名、页码、章节或段落位置。
6. 检查并交付。检查拼写、词性、释义、音标、翻译和 JSON 语法后，只输出 UTF-8 JSON，不要附加解释或 Markdown。每个文件最多 1000 个词条、不超过 5 MiB；超出时请分成多个完整的文件，不要删减或截断内容。

请使用下面的 JSON 结构，保留所有字段；没有内容的文本写 ""，没有内容的列表写 []。示例只说明格式，不要把它写进词书。

${JSON.stringify({ schema: COMPLETE_VOCABULARY_SCHEMA, title: '词书名称', entries: [SAMPLE_ENTRY] }, null, 2)}

lexical_type 只能是 word 或 phrase。每个词条至少有一个义项，每个义项都要有中文释义。`;

/**
 * The prompt to show for what an account has stored.
 * @param {string | null | undefined} prompt
 */
export function upgradeCompleteWordbookPrompt(prompt) {
  return prompt?.trim() ? prompt : DEFAULT_COMPLETE_WORDBOOK_PROMPT;
}
