import { createRequestCounter } from '../../lib/async.js';
import { whileBusy } from '../../lib/busy.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue, find } from '../../lib/dom.js';
import { errorMessage, warn } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { checkedBaseUrl, checkedKey, checkedModel, slotLabel } from '../../lib/relay-settings.js';
import { loadingState } from '../../ui/index.js';
import { isChecked, whileSaving } from './forms.js';
import { formatHint, ownRelayCard, ownRelayPage, standing } from './own-relay-view.js';

const ROUTE = 'local-ai-config';

/**
 * The page on which a learner who has the right chooses between the gateway and a relay of their own.
 * @param {Pick<App, 'root' | 'cloud' | 'getState' | 'getProfile' | 'saveState' | 'fence' | 'navigateTo' | 'toast'>
 *   & { slotName: (id: string) => string | undefined }} options
 */
export function createOwnRelayPage({ root, cloud, toast, ...app }) {
  const visits = createRequestCounter();

  function pageFence() {
    const sameAccount = app.fence();
    return () => sameAccount() && app.getState().route === ROUTE;
  }

  async function render() {
    // A repaint must not take away what is being typed.
    if (root.querySelector('#ownRelayForm')) return;
    const [isLatest, isShown] = [visits.begin(), pageFence()];
    paint(root, ownRelayPage(loadingState('读取中...')));
    try {
      const allowed = await cloud.refreshLocalAiAccess();
      if (!isLatest() || !isShown()) return;
      rememberAccess(allowed);
      if (!allowed) return app.navigateTo('me');
      await cloud.migrateLegacyLocalAiProviderConfig().catch(warn('The older relay settings were not moved'));
      if (isLatest() && isShown()) showCard();
    } catch (error) {
      if (!isLatest() || !isShown()) return;
      toast(errorMessage(error, 'AI 接口权限读取失败'));
      app.navigateTo('me');
    }
  }

  /** @param {boolean} allowed */
  function rememberAccess(allowed) {
    Object.assign(app.getProfile() ?? {}, { custom_ai_enabled: allowed });
    app.saveState();
  }

  function showCard() {
    const kept = { relay: cloud.getLocalAiProviderConfig(), lastFour: cloud.localAiProviderKeyLastFour() };
    paint(root, ownRelayPage(ownRelayCard(kept)));
  }

  /** @param {HTMLFormElement} form */
  function checkedDraft(form) {
    const useLocal = fieldValue(form, 'source') === 'local';
    const [baseUrl, model] = [fieldValue(form, 'baseUrl'), fieldValue(form, 'model')];
    const endpoint = useLocal
      ? { baseUrl: checkedBaseUrl(baseUrl), model: checkedModel(model) }
      : { baseUrl, model };
    const apiKey = checkedKey(fieldValue(form, 'apiKey'));
    const clearKey = isChecked(form, 'clearKey');
    if (apiKey && clearKey) throw new Error('不能同时更新并删除本机 API 密钥');
    if (useLocal && !apiKey && !cloud.hasLocalAiProviderKey())
      throw new Error('启用本机自定义接口前请填写 API 密钥');
    return { useLocal, apiFormat: fieldValue(form, 'apiFormat'), ...endpoint, apiKey, clearKey };
  }

  /** @param {HTMLFormElement} form */
  async function save(form) {
    const isShown = pageFence();
    try {
      const draft = checkedDraft(form);
      await whileSaving(form, () => cloud.saveLocalAiProviderConfig(draft));
      if (!isShown()) return;
      toast(draft.clearKey ? '本机 API 密钥已删除' : '本机 AI 配置已保存');
      showCard();
      find(root, '[type="submit"]').focus();
    } catch (error) {
      if (isShown()) toast(`保存失败：${errorMessage(error)}`);
    }
  }

  /** @param {HTMLButtonElement} control */
  function test(control) {
    let draft;
    try {
      draft = checkedDraft(find(root, '#ownRelayForm'));
    } catch (error) {
      return toast(`配置无效：${errorMessage(error)}`);
    }
    const isShown = pageFence();
    return whileBusy(control, '测试中...', async () => {
      const outcome = await cloud.testLocalAiProvider(draft).then(
        ({ provider, model }) => `${app.slotName(provider) ?? slotLabel(provider)} · ${model} 连接正常`,
        (error) => `连接失败：${errorMessage(error, '请检查接口地址、协议、模型和网络')}`,
      );
      if (isShown()) toast(outcome);
    });
  }

  /** @param {HTMLFormElement} form */
  function followChoices(form) {
    const useLocal = fieldValue(form, 'source') === 'local';
    const { title, status } = standing(
      useLocal,
      cloud.hasLocalAiProviderKey(),
      cloud.localAiProviderKeyLastFour(),
    );
    paint(find(root, '.card-header h2'), title);
    paint(find(root, '.card-header .cluster'), status);
    find(form, '[data-action="test-own-relay"]').toggleAttribute('disabled', !useLocal);
    paint(find(form, '[data-format-hint]'), formatHint(fieldValue(form, 'apiFormat')));
  }

  return {
    render,
    handleClick: delegate({ '[data-action="test-own-relay"]': test }),
    handleSubmit: delegate({ '#ownRelayForm': save }),
    handleChange: delegate({ '#ownRelayForm select': (field) => followChoices(field.form) }),
  };
}
