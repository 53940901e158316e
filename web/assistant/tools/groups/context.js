import { integer, object, strings, text } from '../schema.js';

const DEFAULT_HITS = 20;

/** @type {import('../types.js').ToolGroup} */
export const contextTools = ({ actions, getContext, getPrompts, userWordbooks }) => [
  {
    name: 'get_context',
    title: '读取当前状态',
    description: '读取当前账号、页面、设置、偏好。',
    run: () => getContext(),
  },
  {
    name: 'get_app_features',
    title: '读取应用功能',
    description: '功能地图、入口与别名；按功能选工具。',
    forwardTo: 'getAppFeatures',
  },
  {
    name: 'get_search_library_stats',
    title: '查询搜索包统计',
    description: '搜索包实际词条数及本机/发布版本；拆分未知不猜算。',
    forwardTo: 'getSearchLibraryStats',
  },
  {
    name: 'get_generation_prompts',
    title: '读取生成规则',
    description: '读取账号已保存的简易/完整词书生成提示词和文章导入规则，生成时沿用当前规则。',
    async run(_, call) {
      const prompts = getPrompts();
      const saved = (await call.library.getSettings()).rich_wordbook_prompt;
      const completeWordbook = userWordbooks.upgradeCompleteWordbookPrompt(saved || prompts.completeWordbook);
      return { ...prompts, completeWordbook, schema: userWordbooks.COMPLETE_VOCABULARY_SCHEMA };
    },
  },
  {
    name: 'search_dictionary',
    title: '查词',
    description: '下滑/全局查词：英文、词组、中文释义；数量用get_search_library_stats。',
    inputSchema: object({ query: text(80), limit: integer(1, 30) }, ['query']),
    async run(args, call) {
      if (actions.searchDictionary) return call.action('searchDictionary', args);
      return {
        items: await call.cloud.searchDictionary(args.query, args.limit ?? DEFAULT_HITS, call.options),
      };
    },
  },
  {
    name: 'read_dictionary',
    title: '读取词条资料',
    description: '批量读取已有音标、义项、例句、搭配和词形资料。',
    inputSchema: object({ wordIds: strings, phraseIds: strings }),
    async run({ wordIds = [], phraseIds = [] }, { cloud, options }) {
      const [content, details] = await Promise.all([
        cloud.getLearningItemsByIds(wordIds, phraseIds, options),
        wordIds.length ? cloud.getWordStudyDetails(wordIds, options) : null,
      ]);
      return { content, details };
    },
  },
];
