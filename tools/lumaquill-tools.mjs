// The companion tool: lets an outside program put articles into the running app, once the learner approves.
import { parseArgs } from 'node:util';
import { BridgeError, connect } from './bridge-client.mjs';
import { serveMcp } from './mcp-server.mjs';

const USAGE = `用法：
  node lumaquill-tools.mjs connect --name 名称   请求授权，并在澜羽窗口中确认
  node lumaquill-tools.mjs mcp                   作为 MCP 服务运行（标准输入输出）`;
const USAGE_STATUS = 2;

function readCommandLine() {
  try {
    const { positionals, values } = parseArgs({
      allowPositionals: true,
      options: { name: { type: 'string' } },
    });
    return { command: positionals.join(' '), name: values.name };
  } catch {
    return {};
  }
}

/** @param {string} name */
async function requestApproval(name) {
  console.log('请在澜羽窗口中确认连接…');
  try {
    const connection = await connect(name);
    console.log(`已连接：${connection.name}（${connection.scopes.join('、')}）`);
  } catch (error) {
    console.error(error instanceof BridgeError ? `${error.code}: ${error.message}` : error);
    process.exitCode = 1;
  }
}

const { command, name } = readCommandLine();
if (command === 'mcp') {
  await serveMcp();
} else if (command === 'connect' && name) {
  await requestApproval(name);
} else {
  console.error(USAGE);
  process.exitCode = USAGE_STATUS;
}
