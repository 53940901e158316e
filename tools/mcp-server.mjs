import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StdioServerTransport } from '@modelcontextprotocol/sdk/server/stdio.js';
import { CallToolRequestSchema, ListToolsRequestSchema } from '@modelcontextprotocol/sdk/types.js';
import app from '../config/app.json' with { type: 'json' };
import { BridgeError, callApproved } from './bridge-client.mjs';

const ARTICLE = {
  title: { type: 'string', description: '文章标题' },
  content: { type: 'string', description: '文章正文，纯文本' },
  translation: { type: 'string', description: '全文译文（可选）' },
  sourceName: {
    type: 'string',
    description: '来源文件名（可选），须以 .txt 结尾，最多 120 字符；不填时为 external-article.txt',
  },
};
const OPERATION = {
  operationId: { type: 'string', format: 'uuid', description: '这次导入的 UUID；重试时保持不变' },
};

/** The host checks the arguments; the schemas only tell the client what to send. */
const TOOLS = [
  {
    name: 'lumaquill_preview_article',
    method: 'articles.preview',
    description: '预检一篇文章，返回将如何导入，不写入任何内容。',
    properties: ARTICLE,
    required: ['title', 'content'],
  },
  {
    name: 'lumaquill_import_article',
    method: 'articles.import',
    description: '把文章导入当前账号的文章库。结果未确认时用 lumaquill_get_import 查询，不要换编号重复导入。',
    properties: { ...ARTICLE, ...OPERATION },
    required: ['title', 'content', 'operationId'],
  },
  {
    name: 'lumaquill_get_import',
    method: 'operations.get',
    description: '按 operationId 查询一次导入的结果。',
    properties: OPERATION,
    required: ['operationId'],
  },
  {
    name: 'lumaquill_open_import',
    method: 'articles.open',
    description: '在澜羽窗口中打开一次导入得到的文章。',
    properties: OPERATION,
    required: ['operationId'],
  },
];

/**
 * @param {string} name
 * @param {object} [args]
 */
async function callTool(name, args = {}) {
  /** @param {unknown} value */
  const asText = (value) => [{ type: 'text', text: JSON.stringify(value) }];
  try {
    const tool = TOOLS.find((candidate) => candidate.name === name);
    if (!tool) throw new BridgeError('UNSUPPORTED_METHOD', '不支持此自动化操作');
    return { content: asText(await callApproved(tool.method, args)) };
  } catch (error) {
    if (!(error instanceof BridgeError)) throw error;
    return { isError: true, content: asText({ code: error.code, message: error.message }) };
  }
}

/** Serves the article tools on standard input and output. */
export async function serveMcp() {
  const server = new Server({ name: 'lumaquill', version: app.version }, { capabilities: { tools: {} } });
  server.setRequestHandler(ListToolsRequestSchema, () => ({
    tools: TOOLS.map(({ name, description, properties, required }) => ({
      name,
      description,
      inputSchema: { type: 'object', properties, required, additionalProperties: false },
    })),
  }));
  server.setRequestHandler(CallToolRequestSchema, ({ params }) => callTool(params.name, params.arguments));
  await server.connect(new StdioServerTransport());
}
