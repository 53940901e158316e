import { errorWith } from '../../../lib/errors.js';
import {
  CHAT_COMPLETIONS,
  apiFormatOf,
  baseUrlOf,
  checkedBaseUrl,
  checkedKey,
  checkedModel,
  isApiFormat,
} from '../../../lib/relay-settings.js';
import { readJson } from '../../../lib/storage.js';
import { isOwnerId } from '../own-relay-store.js';
import { relayAccessCalls } from './relay-access.js';
import { relayCalls } from './relay.js';

/** @import { OwnRelay } from '../own-relay-store.js' */
/** @typedef {Partial<Omit<OwnRelay, 'provider'>> & { provider?: string, apiKey?: string, clearKey?: boolean }} RelayDraft */

const OWN_PROVIDER = 'custom';
/** One relay for the whole device, with its key in clear text. */
const LEGACY_STORAGE_KEY = 'lumaquill_local_ai_custom_v1';
const TEST_MESSAGE = { role: 'user', content: 'Reply with OK only.' };

export const relayAccessDenied = () =>
  errorWith('未开通自定义 AI 接口权限', { code: 'LOCAL_AI_ACCESS_DENIED', status: 403 });

/**
 * The settings of the learner's own relay. Without the right to one, nothing is read or written.
 * @param {import('../core.js').Core} cloud
 */
export function ownRelayCalls(cloud) {
  const { ownRelayStore: store } = cloud;
  const { refreshLocalAiAccess } = relayAccessCalls(cloud);
  const { directAiProviderRequest } = relayCalls(cloud);

  function kept(provider = OWN_PROVIDER) {
    const mayRead = provider === OWN_PROVIDER && cloud.canUseLocalAiProvider();
    return mayRead ? store.read(cloud.sessionIdentity().userId) : null;
  }

  /**
   * @param {string} [provider]
   * @returns {OwnRelay | null}
   */
  function getLocalAiProviderConfig(provider) {
    const stored = kept(provider);
    if (!stored) return null;
    const { apiFormat, baseUrl, model, enabled, isDefault, useLocal, savedAt } = stored;
    return { provider: OWN_PROVIDER, apiFormat, baseUrl, model, enabled, isDefault, useLocal, savedAt };
  }

  /**
   * @param {Omit<OwnRelay, 'provider' | 'savedAt'>} settings
   * @param {string} apiKey empty keeps the one that is stored
   */
  async function write(settings, apiKey) {
    const identity = cloud.sessionIdentity();
    const sealedKey = apiKey ? await store.seal(identity.userId, apiKey) : kept()?.sealedKey;
    cloud.assertSessionIdentity(identity);
    if (!sealedKey) return store.remove(identity.userId);
    store.write(identity.userId, {
      ...settings,
      provider: OWN_PROVIDER,
      savedAt: cloud.platform.now(),
      sealedKey,
    });
  }

  return {
    getLocalAiProviderConfig,

    /** @param {string} [provider] */
    hasLocalAiProviderKey: (provider) => Boolean(kept(provider)),

    /** @param {string} [provider] */
    localAiProviderKeyLastFour: (provider) => kept(provider)?.sealedKey.lastFour ?? '',

    /**
     * Nothing is kept once there is no key.
     * @param {RelayDraft} draft
     */
    async saveLocalAiProviderConfig({ provider = OWN_PROVIDER, useLocal = false, clearKey, ...draft }) {
      const { userId } = cloud.sessionIdentity();
      if (!isOwnerId(userId)) throw new Error('请先登录后保存本机 AI 接口');
      if (!cloud.canUseLocalAiProvider()) throw relayAccessDenied();
      if (provider !== OWN_PROVIDER) throw new Error('请选择有效的 AI 接口');
      const apiKey = checkedKey(draft.apiKey);
      if (apiKey && clearKey) throw new Error('不能同时更新并删除本机 API 密钥');

      const endpoint = endpointOf(draft, kept(), useLocal);
      if (useLocal && !apiKey && (clearKey || !kept()))
        throw new Error('启用本机自定义接口前请填写 API 密钥');
      if (clearKey) await store.remove(userId);
      else await write({ ...endpoint, enabled: useLocal, isDefault: useLocal, useLocal }, apiKey);
      return getLocalAiProviderConfig();
    },

    /** Resolves with whether there was an older configuration to move. */
    async migrateLegacyLocalAiProviderConfig() {
      const { storage } = cloud.platform;
      const legacy = readJson(storage, LEGACY_STORAGE_KEY);
      const apiKey = String(legacy?.apiKey ?? legacy?.api_key ?? '').trim();
      const mayMove = cloud.canUseLocalAiProvider() && isOwnerId(cloud.sessionIdentity().userId);
      if (!apiKey || !mayMove || kept()) return false;
      const isDefault = legacy.isDefault === true;
      const settings = {
        apiFormat: apiFormatOf(legacy.apiFormat ?? legacy.api_format),
        baseUrl: baseUrlOf(legacy.baseUrl ?? legacy.base_url),
        model: String(legacy.model ?? ''),
        enabled: legacy.enabled !== false,
        isDefault,
        useLocal: legacy.useLocal === true || isDefault,
      };
      await write(settings, apiKey);
      storage.removeItem(LEGACY_STORAGE_KEY);
      return true;
    },

    /** @param {RelayDraft} draft */
    async testLocalAiProvider(draft) {
      const ownerId = cloud.sessionIdentity().userId;
      if (!(await refreshLocalAiAccess())) throw relayAccessDenied();
      const config = { ...endpointOf(draft, kept(), true), apiKey: draft.apiKey };
      return directAiProviderRequest(config, [TEST_MESSAGE], { ownerId, minimal: true });
    },
  };
}

/**
 * @param {RelayDraft} draft
 * @param {OwnRelay | null} kept
 * @param {boolean} mustWork a relay that is switched off may be incomplete
 */
function endpointOf(draft, kept, mustWork) {
  const apiFormat = draft.apiFormat || kept?.apiFormat || CHAT_COMPLETIONS;
  if (!isApiFormat(apiFormat)) throw new Error('请选择有效的接口协议');
  const baseUrl = baseUrlOf(draft.baseUrl || kept?.baseUrl);
  const model = (draft.model || kept?.model || '').trim();
  return mustWork
    ? { apiFormat, baseUrl: checkedBaseUrl(baseUrl), model: checkedModel(model) }
    : { apiFormat, baseUrl, model };
}
