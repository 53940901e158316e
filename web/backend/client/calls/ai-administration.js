import { errorWith } from '../../../lib/errors.js';
import {
  DEFAULT_DAILY_LIMIT,
  TOTAL_SCOPE,
  checkedBaseUrl,
  checkedKey,
  checkedMicros,
  checkedModel,
  checkedPriority,
  checkedSlotName,
  isApiFormat,
  isBudgetScope,
  isSlotId,
} from '../../../lib/relay-settings.js';

/** @import { CallOptions, Row } from '../types.js' */

/**
 * @typedef {object} SlotSettings
 * @property {string} provider the slot's id
 * @property {string} apiFormat
 * @property {string} baseUrl
 * @property {string} model
 * @property {boolean} enabled
 * @property {string} [displayName]
 * @property {number} [priority]
 * @property {boolean} [isDefault]
 * @property {number} [dailyUserLimit]
 * @property {string} [apiKey] empty keeps the slot's key
 * @property {boolean} [clearKey]
 */

/**
 * Amounts are decimal texts in yuan. The total has only a limit; a slot's prices name the endpoint they are for.
 * @typedef {object} BudgetSettings
 * @property {string} scope
 * @property {string} monthlyLimit
 * @property {string} [inputPrice]
 * @property {string} [cachedInputPrice]
 * @property {string} [outputPrice]
 * @property {string} [baseUrl]
 * @property {string} [model]
 * @property {string} [apiFormat]
 */

const SLOTS_PER_PAGE = 500;
const HIGHEST_DAILY_LIMIT = 200;

/**
 * The gateway's relay slots and its budget, for administrators.
 * @param {import('../core.js').Core} cloud
 */
export function aiAdministrationCalls(cloud) {
  return {
    /** @param {CallOptions} [options] */
    getAiProviderConfigs(options) {
      const request = { ...options, method: 'POST', body: {} };
      return cloud.pagedRest('rpc/admin_list_ai_provider_configs', SLOTS_PER_PAGE, request);
    },

    /** @type {(config: SlotSettings, options?: CallOptions) => Promise<Row>} */
    saveAiProviderConfig: async (config, options) =>
      cloud.membershipRpc('admin_save_ai_provider_config', slotArguments(config), options),

    /** @type {(options?: CallOptions) => Promise<Row>} */
    getAiMoneyBudget: (options) => cloud.membershipRpc('admin_get_ai_money_budget', {}, options),

    /** @type {(config: BudgetSettings, options?: CallOptions) => Promise<Row>} */
    saveAiMoneyBudget: async (config, options) =>
      cloud.membershipRpc('admin_save_ai_money_budget', budgetArguments(config), options),
  };
}

/** @param {SlotSettings} config */
function slotArguments(config) {
  const { provider = '', priority, displayName, apiFormat, dailyUserLimit = DEFAULT_DAILY_LIMIT } = config;
  if (!isSlotId(provider)) throw new Error('请选择有效的后台中转线路');
  const place = {
    ...(priority != null && { p_priority: checkedPriority(priority) }),
    ...(displayName != null && { p_display_name: checkedSlotName(displayName) }),
  };
  if (!isApiFormat(apiFormat)) throw new Error('请选择有效的接口格式');
  const endpoint = { p_base_url: checkedBaseUrl(config.baseUrl), p_model: checkedModel(config.model) };
  if (!Number.isInteger(dailyUserLimit) || dailyUserLimit < 1 || dailyUserLimit > HIGHEST_DAILY_LIMIT) {
    throw new Error('每日次数必须是 1–200 的整数');
  }
  const key = checkedKey(config.apiKey);
  if (key && config.clearKey) throw new Error('不能同时更新并清空 API 密钥');
  return {
    p_provider: provider,
    p_api_format: apiFormat,
    ...endpoint,
    p_enabled: Boolean(config.enabled),
    p_is_default: Boolean(config.isDefault),
    p_daily_user_limit: dailyUserLimit,
    p_api_key: key || null,
    p_clear_key: Boolean(config.clearKey),
    ...place,
  };
}

/** @param {BudgetSettings} config */
function budgetArguments(config) {
  const { scope = '', cachedInputPrice } = config;
  if (!isBudgetScope(scope)) throw new Error('预算线路无效');
  const limit = { p_scope: scope, p_monthly_limit: checkedMicros(config.monthlyLimit) };
  if (scope === TOTAL_SCOPE) return limit;

  const input = checkedMicros(config.inputPrice);
  const cached = (cachedInputPrice ?? '') === '' ? undefined : checkedMicros(cachedInputPrice);
  if (cached !== undefined && cached > input) {
    // Named as the setting, so that a form can say it beside its field.
    throw errorWith('缓存输入单价不能高于输入单价', { field: 'cachedInputPrice' });
  }
  return {
    ...limit,
    p_input_price: input,
    p_output_price: checkedMicros(config.outputPrice),
    p_cached_input_price: cached,
    p_base_url: config.baseUrl,
    p_model: config.model,
    p_api_format: config.apiFormat,
  };
}
