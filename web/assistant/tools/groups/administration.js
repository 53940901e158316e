import { roleLabels, roleOptions } from '../../../lib/roles.js';
import { failure } from '../../failure.js';
import { sameJson } from '../authoring/saving.js';
import { readBackFailed } from '../confirmed-writes.js';
import { ADMINISTRATORS } from '../definition.js';
import { boolean, enumeration, freeObject, id, object, requireArguments, strings, text } from '../schema.js';

/** @import { Role } from '../../../lib/roles.js' */
/** @import { Tool, ToolCall, ToolGroup } from '../types.js' */
/** @typedef {Record<string, NonNullable<Tool['run']>>} Actions */

/** @type {(summary: string, more: ToolResult) => ToolResult} */
const saved = (summary, more) => ({ ...more, saved: true, verified: true, summary });

/** @type {Actions} */
const ACCOUNT_ACTIONS = {
  list: async (_, { cloud, options }) => ({ accounts: await cloud.getAllProfiles(options) }),
  // Not under the key "assignments", which would read as a receipt for having assigned something.
  relationships: async (_, { cloud, options }) => ({ relationships: await cloud.getAllAssignments(options) }),

  async set_role(args, call) {
    requireArguments(args, 'userId', 'role');
    const { cloud, options } = call;
    if (args.userId === call.owner) throw failure('SELF_ROLE_CHANGE_DENIED', '不能修改自己的管理员身份');
    await cloud.setUserRole(args.userId, args.role, options);
    const [profile] = await cloud.getProfilesByIds([args.userId], options);
    if (profile?.role !== args.role) throw readBackFailed('账号角色尚未回读确认，请重试核对');
    await call.mutated('relationship', { profile });
    return saved(`账号角色已改为${roleLabels[/** @type {Role} */ (args.role)]}`, { profile });
  },

  async set_ai_access(args, { cloud, options }) {
    requireArguments(args, 'userId', 'allowed');
    const access = await cloud.setUserLocalAiAccess(args.userId, args.allowed, options);
    return saved(args.allowed ? '已开通自定义 AI 接口权限' : '已关闭自定义 AI 接口权限', access);
  },

  async assign_student(args, call) {
    requireArguments(args, 'userId', 'teacherId');
    await call.cloud.assignStudent(args.teacherId, args.userId, call.options);
    return readBackTeacher(call, args.userId, args.teacherId);
  },

  async unassign_student(args, call) {
    requireArguments(args, 'userId');
    await call.cloud.unassignStudent(args.userId, call.options);
    return readBackTeacher(call, args.userId, undefined);
  },

  delete_account(args, call) {
    requireArguments(args, 'userId');
    return call.action('accountAction', { action: 'deleteAccount', userId: args.userId });
  },
};

/**
 * @param {ToolCall} call
 * @param {string} studentId
 * @param {string | undefined} teacherId
 */
async function readBackTeacher(call, studentId, teacherId) {
  const link = (await call.cloud.getAllAssignments(call.options)).find((row) => row.student_id === studentId);
  if (link?.teacher_id !== teacherId) throw readBackFailed('师生关系尚未回读确认，请重试核对');
  await call.mutated('relationship', { studentId });
  return saved('师生关系已更新', { studentId, teacherId: teacherId ?? null });
}

/** @type {Actions} */
const CONFIGURATION_ACTIONS = {
  ai_routes: async (_, { cloud, options }) => ({ routes: await cloud.getAiProviderConfigs(options) }),
  ai_budget: (_, { cloud, options }) => cloud.getAiMoneyBudget(options),

  async save_ai_budget(args, { cloud, options }) {
    requireArguments(args, 'config');
    return saved('预算已保存', await cloud.saveAiMoneyBudget(args.config, options));
  },

  export_policy: (_, { cloud, options }) => cloud.adminGetDictationExportPolicy(options),

  async save_export_policy(args, { cloud, options }) {
    requireArguments(args, 'allowAllBooks');
    const { allowAllBooks, allowedBookKeys = [] } = args;
    await cloud.adminSaveDictationExportPolicy(allowAllBooks, allowedBookKeys, options);
    const policy = await cloud.adminGetDictationExportPolicy(options);
    const wanted = [...new Set(allowedBookKeys)].sort();
    if (policy.allow_all_books !== allowAllBooks || !sameJson(policy.allowed_book_keys, wanted))
      throw readBackFailed('默写导出策略尚未回读确认，请重试核对');
    const summary = allowAllBooks ? '已允许导出全部词书' : `已只允许导出${wanted.length}本词书`;
    return saved(summary, { policy });
  },
};

/** @type {ToolGroup} */
export const administrationTools = () => [
  {
    name: 'admin_accounts',
    title: '管理账号',
    description:
      '管理员查询账号/负责人，修改角色或自定义AI权限，沿用原服务端授权。角色/师生关系写入后同范围回读，只有真实确认才完成。' +
      '注销/密码等本人验证操作通过原界面继续。',
    inputSchema: object(
      {
        action: enumeration(...Object.keys(ACCOUNT_ACTIONS)),
        userId: id,
        role: enumeration(...roleOptions),
        allowed: boolean,
        teacherId: id,
      },
      ['action'],
    ),
    roles: ADMINISTRATORS,
    run: (args, call) => ACCOUNT_ACTIONS[args.action](args, call),
  },
  {
    name: 'admin_configuration',
    title: '管理应用配置',
    description:
      '管理员读取AI线路配置摘要、预算和默写导出策略，或保存明确指定的预算/导出策略。密钥验证仍由原配置界面完成。',
    inputSchema: object(
      {
        action: enumeration(...Object.keys(CONFIGURATION_ACTIONS)),
        config: freeObject,
        allowAllBooks: boolean,
        allowedBookKeys: strings,
      },
      ['action'],
    ),
    roles: ADMINISTRATORS,
    run: (args, call) => CONFIGURATION_ACTIONS[args.action](args, call),
  },
  {
    name: 'account_action',
    title: '修改账号设置',
    description:
      '修改显示名、打开本人密码/邮箱验证、注销确认等原账号操作。需要本人验证时准确返回待完成状态。',
    inputSchema: object(
      {
        action: enumeration(
          ...['display_name', 'change_password', 'change_email', 'delete_self', 'sign_out'],
          ...['profile', 'role', 'assignment', 'local_ai', 'ai_config'],
        ),
        value: text(),
      },
      ['action'],
    ),
    async run(args, call) {
      if (args.action !== 'display_name') return call.action('accountAction', args);
      requireArguments(args, 'value');
      const profile = await call.cloud.updateDisplayName(args.value, call.options);
      await call.mutated('profile', { profile });
      return saved(`昵称已改为“${profile.display_name}”`, { displayName: profile.display_name });
    },
  },
];
