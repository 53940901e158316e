/** @import { CallOptions } from '../types.js' */

/**
 * The right to use an AI relay of one's own, which an administrator grants per account.
 * @param {import('../core.js').Core} cloud
 */
export function relayAccessCalls(cloud) {
  return {
    /**
     * @param {CallOptions} [options]
     * @returns {Promise<boolean>}
     */
    async refreshLocalAiAccess(options) {
      const call = cloud.pinned(options);
      const identity = call.sessionIdentity;
      cloud.assertSessionIdentity(identity);
      cloud.localAiAccess = null;
      if (!identity.userId) return false;

      const answer = await cloud.membershipRpc('get_local_ai_access', {}, call);
      if (answer?.user_id !== identity.userId || typeof answer.allowed !== 'boolean') {
        throw new Error('AI 接口权限读取失败');
      }
      cloud.localAiAccess = { identity, allowed: answer.allowed };
      return answer.allowed;
    },

    /**
     * @param {string} userId
     * @param {boolean} allowed
     * @param {CallOptions} [options]
     */
    async setUserLocalAiAccess(userId, allowed, options) {
      if (typeof allowed !== 'boolean') throw new Error('请选择有效的权限');
      const body = { p_user_id: userId, p_allowed: allowed };
      const answer = await cloud.membershipRpc('admin_set_local_ai_access', body, options);
      if (answer?.user_id !== userId || answer.allowed !== allowed) {
        throw new Error('权限保存结果未确认，请刷新后重试');
      }
      return answer;
    },
  };
}
