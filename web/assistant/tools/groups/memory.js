import { enumeration, object, text } from '../schema.js';

/** @type {import('../types.js').ToolGroup} */
export const memoryTools = () => [
  {
    name: 'manage_memory',
    title: '管理偏好记忆',
    description:
      '记住、查看或忘掉当前账号的长期使用偏好（例如默写方向偏好）。仅在用户明确要求记住/忘掉或查看记忆时调用。',
    inputSchema: object(
      {
        action: enumeration('list', 'remember', 'forget'),
        key: text(80),
        content: text(240),
        id: text(80),
        query: text(120),
      },
      ['action'],
    ),
    forwardTo: 'manageMemory',
    planningHints: ['记住', '以后都', '偏好', '默认', '忘掉', '记忆'],
  },
];
