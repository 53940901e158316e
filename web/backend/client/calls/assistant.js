import { isSlotId } from '../../../lib/relay-settings.js';

/** @import { CallOptions, GatewayOptions, Row } from '../types.js' */

/** @param {import('../core.js').Core} cloud */
export function assistantCalls(cloud) {
  return {
    /** @type {(input: Row, options?: CallOptions) => Promise<Row>} */
    assistantStep({ messages, tools = [], app_context, operation_id }, options) {
      return cloud.aiGatewayRequest('assistant', { messages, tools, app_context, operation_id }, options);
    },

    /**
     * A chat reply is streamed to `onDelta`, given with the request or with the options.
     * @type {(input: Row, options?: GatewayOptions) => Promise<Row>}
     */
    assistantGenerate({ kind, prompt, input, material, operation_id, onDelta }, options) {
      const listener = kind === 'chat_reply' ? (options?.onDelta ?? onDelta) : undefined;
      const payload = {
        kind: kind || 'general',
        prompt,
        input: input ?? material ?? {},
        operation_id,
        ...(listener && { stream: true }),
      };
      return cloud.aiGatewayRequest('assistant-generate', payload, { ...options, onDelta: listener });
    },

    /** @type {(options?: CallOptions) => Promise<Row>} */
    getAssistantQuota: (options) => cloud.membershipRpc('get_ai_assistant_quota', {}, options),

    /** @type {(options?: CallOptions) => Promise<Row>} */
    getWordDistinctionQuota: (options) => cloud.aiGatewayRequest('word-distinction-quota', {}, options),

    /** @type {(input: object, options?: CallOptions) => Promise<Row>} */
    generateWordDistinction: (input, options) => cloud.aiGatewayRequest('word-distinction', input, options),

    /** @type {(provider: string, options?: CallOptions) => Promise<Row>} */
    async testAiProvider(provider, options) {
      const slot = String(provider ?? '')
        .trim()
        .toLowerCase();
      if (!isSlotId(slot)) throw new Error('请选择有效的 AI 接口');
      return cloud.aiGatewayRequest('test', { provider: slot }, options);
    },
  };
}
