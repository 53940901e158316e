// What the learner copies to set a remote AI client up.

const OPENCODE_TIMEOUTS_MS = { startup: 45_000, catalog: 30_000, execution: 150_000 };

/**
 * A key will be sent to this address, so it has to be encrypted and carry nothing else.
 * @param {string} endpoint
 */
function checkedEndpoint(endpoint) {
  try {
    const url = new URL(endpoint);
    const extras = url.username + url.password + url.search + url.hash;
    if (url.protocol === 'https:' && !extras) return url.href;
  } catch {
    // Not an address at all.
  }
  throw new Error('远程工具地址无效');
}

/**
 * @param {string} endpoint
 * @param {string} key
 */
export function configurations(endpoint, key) {
  const url = checkedEndpoint(endpoint);
  const headers = { Authorization: `Bearer ${key}` };
  const switches = { disabled: false, codemode: false, oauth: false };
  const remoteServer = { type: 'remote', url, ...switches, headers, timeout: OPENCODE_TIMEOUTS_MS };
  return {
    claudian: { mcpServers: { lumaquill: { type: 'http', url, headers } } },
    opencode: { mcp: { servers: { lumaquill: remoteServer } } },
  };
}

/** @param {string} endpoint */
export function connectionPrompt(endpoint) {
  return [
    '请帮我配置澜羽 MCP，按当前 AI 客户端的实际版本操作。',
    '服务名称：lumaquill',
    '传输方式：Streamable HTTP',
    `地址：${checkedEndpoint(endpoint)}`,
    '认证请求头：Authorization: Bearer <我的澜羽密钥>',
    '保留已有设置和其他 MCP 服务，让我在安全配置位置填写密钥，不在聊天回复中显示密钥。',
    '先判断当前任务需要哪些工具和权限。已有澜羽工具可用时直接执行任务，不重复安装、配置或全面检查。',
    '澜羽统一使用远程 HTTP MCP，不主动检查或安装 Node.js，不运行本机 connect 命令。只有 AI 客户端自身明确报依赖错误时才针对该错误处理，并说明属于客户端要求。',
    '首次配置先列出工具确认连接；只在任务需要且密钥有相应读取权限时读取相关数据，不为验收写入测试数据或额外申请读取权限。',
    '只处理词书或单词笔记时，仅调用相应工具，不查询文章设备，也不要求澜羽保持打开。',
    '按服务端给出的实际授权范围调用工具；权限不足时只说明当前任务缺少哪项权限，让我在澜羽创建相应密钥，不索取无关权限、不绕过授权。',
    '以后我要求整理论文时，完整论文笔记保存在 Obsidian；把生词整理成澜羽自建词书，',
    '把原句、释义和论文来源保存为对应的单词笔记，并在有读取权限时回读确认。',
    '以下步骤仅在我要求操作澜羽自建文章库（导入、读取、修改或打开）时执行：文章仅本机保存，读取和编辑时需保持文章所在设备的澜羽打开联网。',
    '文章任务先调用 lumaquill_list_article_devices 查询设备；仅一台在线时自动使用该设备，多台时使用我已指定的设备，否则只问我选择哪台。离线时提示打开原设备的澜羽，不转去安装 Node.js 或运行本机 connect。',
    '按需使用 lumaquill_list_articles 和 lumaquill_get_article 查询目标文章，操作时传入 deviceId 与 articleId。',
    '新导入先调用 lumaquill_preview_article，再使用 lumaquill_import_article，提供稳定的 UUID operationId。',
    '修改已有文章需先读取当前 revision，调用 lumaquill_preview_article_update，再使用 lumaquill_update_article，传入 deviceId、articleId、expectedRevision 和 operationId。',
    '只按我的要求修改当前账号的自建文章；遇到版本冲突先重新读取，不要盲目覆盖。',
    '同次写入重试保持相同 operationId 和内容；超时先调用 lumaquill_get_import 查询原操作，成功后可用 lumaquill_open_import 打开文章。',
    '任务与参数已经明确时，自动完成所需预检、写入，并在有读取权限时回读确认；只有密钥填写、缺权限、未指定的多台设备或冲突等必要情况才请我介入。',
    '如果当前客户端不支持远程 HTTP MCP、自定义认证头或自动配置，请明确说明，并给出准确的手动步骤。',
  ].join('\n');
}
