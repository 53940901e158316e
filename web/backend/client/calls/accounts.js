import { errorWith } from '../../../lib/errors.js';
import { isUuid } from '../../../lib/ids.js';
import { readBody } from '../connection.js';
import { sessionChanged, signInAgain } from '../failures.js';
import { RETURN_ROWS, columns, query } from '../query.js';
import { relayAccessCalls } from './relay-access.js';

/** @import { CallOptions, Profile, Row, User } from '../types.js' */

export const PROFILE_COLUMNS = columns`id email display_name avatar_url role created_at updated_at`;

const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const SHORTEST_PASSWORD = 6;
const LONGEST_PASSWORD = 1024;
const LONGEST_NICKNAME = 30;
const AVATAR_BYTE_LIMIT = 1024 * 1024;
const DELETIONS_PER_PAGE = 100;

/**
 * @param {string} email
 * @param {string} refusal
 */
export function checkedEmail(email, refusal) {
  const address = String(email ?? '')
    .trim()
    .toLowerCase();
  if (!EMAIL_SHAPE.test(address)) throw new Error(refusal);
  return address;
}

/** @param {import('../core.js').Core} cloud */
export function accountCalls(cloud) {
  /**
   * @param {{ password: string } | { email: string }} changes
   * @param {CallOptions} [options]
   * @returns {Promise<User>}
   */
  async function updateUser(changes, options) {
    const { sessionIdentity, signal } = cloud.pinned(options);
    if (!(await cloud.ensureSession(sessionIdentity))) throw signInAgain();
    const init = { method: 'PUT', body: JSON.stringify(changes), signal };
    return cloud.withSessionRetry(() => cloud.request('/auth/v1/user', init), sessionIdentity);
  }

  /**
   * Sent once and never retried: a success may have ended the very token that a retry would use.
   * @param {object} body
   * @param {CallOptions} options
   */
  async function manageAccount(body, options) {
    const { sessionIdentity, signal } = cloud.pinned(options);
    if (!(await cloud.ensureSession(sessionIdentity)) || !sessionIdentity.userId) throw signInAgain();
    cloud.assertSessionIdentity(sessionIdentity);
    // Removing an account's records takes longer than an ordinary write.
    const timeLimit = /** @type {const} */ ('accountDeletion');
    const init = { method: 'POST', body: JSON.stringify(body), signal, timeLimit };
    const answer = await cloud.request('/functions/v1/account-management', init);
    cloud.assertSessionIdentity(sessionIdentity);
    return answer;
  }

  /**
   * @param {string} objectPath
   * @param {Blob} file
   */
  async function storeAvatar(objectPath, file) {
    const headers = { 'Content-Type': 'image/jpeg', 'Cache-Control': '3600', 'x-upsert': 'true' };
    const init = { method: 'POST', headers: cloud.requestHeaders({ headers }), body: file };
    await cloud.timed('upload', null, async (signal) => {
      const response = await cloud.send(`/storage/v1/object/${objectPath}`, { ...init, signal });
      if (response.ok) return;
      const data = await readBody(response);
      throw errorWith(data?.message || data?.error || '头像上传失败', { status: response.status, data });
    });
  }

  return {
    /**
     * @param {CallOptions} [options]
     * @returns {Promise<Profile | null>}
     */
    async profile(options) {
      const { user, call } = await cloud.owner(options);
      if (!user) return null;
      const [row, relayAllowed] = await Promise.all([
        cloud.firstRow(query`profiles?select=${PROFILE_COLUMNS}&id=eq.${user.id}`, call),
        relayAccessCalls(cloud)
          .refreshLocalAiAccess(call)
          .catch(() => false),
      ]);
      cloud.assertSessionIdentity(call.sessionIdentity);
      if (!row) return null;
      return {
        .../** @type {Profile} */ (row),
        custom_ai_enabled: relayAllowed,
        email: user.email || row.email,
        pending_email: user.new_email || null,
      };
    },

    /**
     * @param {string} password
     * @param {CallOptions} [options]
     */
    async updatePassword(password, options) {
      if (String(password ?? '').length < SHORTEST_PASSWORD) throw new Error('密码至少需要 6 位');
      return updateUser({ password }, options);
    },

    /**
     * @param {string} displayName
     * @param {CallOptions} [options]
     * @returns {Promise<Profile>}
     */
    async updateDisplayName(displayName, options) {
      const name = String(displayName ?? '').trim();
      if (!name) throw new Error('昵称不能为空');
      if ([...name].length > LONGEST_NICKNAME) throw new Error('昵称不能超过 30 个字符');
      const { user, call } = await cloud.requireOwner(options);
      const body = { display_name: name, updated_at: cloud.nowIso() };
      const patch = { ...call, method: 'PATCH', body, prefer: RETURN_ROWS };
      const rows = await cloud.rest(query`profiles?id=eq.${user.id}`, patch);
      if (!rows?.[0]) throw new Error('昵称保存失败');
      return rows[0];
    },

    /**
     * @param {string} email
     * @param {CallOptions} [options]
     */
    async requestEmailChange(email, options) {
      const address = checkedEmail(email, '请输入有效的新邮箱');
      const { user, call } = await cloud.requireOwner(options);
      if (address === user.email?.toLowerCase()) throw new Error('新邮箱不能与当前邮箱相同');
      const answer = await updateUser({ email: address }, call);
      const current = answer.email || user.email || '';
      const pending = answer.new_email || (current === address ? null : address);
      return { ...answer, email: current, pending_email: pending };
    },

    /**
     * @param {{ termsVersion: string, privacyVersion: string, crossBorderConsent: boolean }} consent
     * @param {CallOptions} [options]
     */
    async acceptLegalTerms({ termsVersion, privacyVersion, crossBorderConsent }, options) {
      if (!termsVersion || !privacyVersion) throw new Error('请阅读并同意用户协议和隐私政策');
      if (crossBorderConsent !== true) throw new Error('请单独阅读并同意境外处理说明');
      const body = {
        p_terms_version: termsVersion,
        p_privacy_version: privacyVersion,
        p_cross_border_consent: true,
      };
      return cloud.membershipRpc('accept_legal_terms', body, options);
    },

    /**
     * Resolves with the picture's public address.
     * @param {Blob | null | undefined} file
     * @param {CallOptions} [options]
     */
    async uploadAvatar(file, options) {
      if (!file) throw new Error('请选择头像');
      if (file.type !== 'image/jpeg') throw new Error('头像上传前必须完成客户端压缩');
      if (!file.size || file.size >= AVATAR_BYTE_LIMIT) throw new Error('压缩后头像必须小于 1MB');
      const { user, call } = await cloud.requireOwner(options);
      if (user.id !== call.sessionIdentity.userId) throw sessionChanged();

      const objectPath = `avatars/${encodeURIComponent(user.id)}/avatar.jpg`;
      await storeAvatar(objectPath, file);
      const address = `${cloud.url}/storage/v1/object/public/${objectPath}?v=${cloud.platform.now()}`;
      const body = { avatar_url: address, updated_at: cloud.nowIso() };
      await cloud.rest(query`profiles?id=eq.${user.id}`, { ...call, method: 'PATCH', body });
      return address;
    },

    /** @param {CallOptions & { password: string }} confirmation */
    async deleteMyAccount({ password, ...options }) {
      if (!password) throw new Error('请输入当前密码');
      return manageAccount({ action: 'delete_account', password }, options);
    },

    /**
     * @param {string} targetUserId
     * @param {CallOptions & { password: string }} confirmation
     */
    async adminDeleteAccount(targetUserId, { password, ...options }) {
      const target = String(targetUserId ?? '').toLowerCase();
      if (!isUuid(target)) throw new Error('请选择有效的账号');
      if (!password || password.length > LONGEST_PASSWORD) throw new Error('请输入当前管理员密码');
      if (target === cloud.sessionUserId().toLowerCase()) throw new Error('不能从此入口注销当前账号');
      const body = { action: 'admin_delete_account', target_user_id: target, password };
      const answer = await manageAccount(body, options);
      if (answer?.deleted !== true || answer.user_id !== target)
        throw new Error('注销结果未确认，请刷新后重试');
      return answer;
    },

    /** @param {CallOptions} [options] */
    async getAdminAccountDeletions(options) {
      const call = cloud.pinned(options);
      /** @type {Map<string, Row>} */
      const jobs = new Map();
      for (;;) {
        const paging = { p_limit: DELETIONS_PER_PAGE, p_offset: jobs.size };
        const page = await cloud.membershipRpc('admin_list_account_deletions', paging, call);
        if (!Array.isArray(page) || page.length > DELETIONS_PER_PAGE)
          throw new Error('未完成注销任务读取失败');
        for (const job of page) {
          if (!job?.id || !job.user_id || jobs.has(job.id)) throw new Error('注销任务分页结果无效，请重试');
          jobs.set(job.id, job);
        }
        if (page.length < DELETIONS_PER_PAGE) return [...jobs.values()];
      }
    },
  };
}
