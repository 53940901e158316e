import { createRequestCounter } from '../../lib/async.js';
import { whileBusy } from '../../lib/busy.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue, find, findAll } from '../../lib/dom.js';
import { errorDetails, errorMessage } from '../../lib/errors.js';
import { createElement, html, paint } from '../../lib/html.js';
import { TOTAL_SCOPE, checkedMicros } from '../../lib/relay-settings.js';
import { isAdmin } from '../../lib/roles.js';
import { aboutField, clearFailures, loadingState, showFailure } from '../../ui/index.js';
import { whileSaving } from './forms.js';
import { gatewayPage, loadFailure, slotCard, totalCard } from './gateway-view.js';
import {
  NO_BUDGET,
  byPriority,
  changedBudget,
  changesEndpoint,
  changesSlot,
  checkedSettings,
  draftSlot,
  slotOf,
  slotsOf,
} from './slots.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { SlotSettings } from '../../backend/client/calls/ai-administration.js' */
/** @import { Slot } from './slots.js' */

const ROUTE = 'admin-ai-config';
const SLOT_FORM = '[data-relay-slot]';
const LEADING_SLOT_NAME = /^中转 \d+ /;

/**
 * The administrator's page for the gateway's relay slots and budget. A card is redrawn on its own, so that
 * saving one leaves what was typed into the others.
 * @param {Pick<App, 'root' | 'cloud' | 'getState' | 'getProfile' | 'fence' | 'toast'>} options
 */
export function createGatewayPage({ root, cloud, toast, getState, getProfile, fence }) {
  const loads = createRequestCounter();
  /** @type {Map<string, Slot>} Empty until loaded. */
  const slots = new Map();
  /** @type {Row[]} Empty when the budget could not be read. */
  let budgets = [];

  function pageFence() {
    const sameAccount = fence();
    return () => sameAccount() && getState().route === ROUTE && isAdmin(getProfile());
  }

  /** @param {string} scope */
  const budgetOf = (scope) => budgets.find((row) => row.scope === scope);
  /** @param {Slot} slot */
  const shownBudget = (slot) => budgetOf(slot.id) ?? (slot.isDraft ? NO_BUDGET : undefined);
  /** @param {Slot} slot */
  const cardOf = (slot) => slotCard(slot, shownBudget(slot));
  /** @param {HTMLFormElement} form */
  const slotIn = (form) => /** @type {Slot} */ (slots.get(form.dataset.relaySlot ?? ''));
  /** @returns {HTMLFormElement[]} */
  const slotForms = () => findAll(root, SLOT_FORM);

  function showAll() {
    const cards = [...slots.values()].sort(byPriority).map(cardOf);
    const content = [
      totalCard(budgetOf(TOTAL_SCOPE)),
      html`<div id="relaySlots" class="stack">${cards}</div>`,
    ];
    paint(root, gatewayPage(content, true));
  }

  /**
   * @param {HTMLElement} form
   * @param {ReturnType<typeof totalCard>} markup
   */
  function redraw(form, markup) {
    const fresh = createElement(markup);
    const hadFocus = form.contains(document.activeElement) || document.activeElement === document.body;
    form.replaceWith(fresh);
    if (hadFocus) find(fresh, '[type="submit"]').focus({ preventScroll: true });
  }

  async function load() {
    const [isLatest, isShown] = [loads.begin(), pageFence()];
    try {
      const [rows, budget] = await Promise.all([
        cloud.getAiProviderConfigs(),
        cloud.getAiMoneyBudget().catch(() => null),
      ]);
      if (!isLatest() || !isShown()) return;
      slots.clear();
      for (const slot of slotsOf(rows)) slots.set(slot.id, slot);
      budgets = budget?.configs ?? [];
      showAll();
    } catch (error) {
      if (isLatest() && isShown()) paint(root, gatewayPage(loadFailure(errorMessage(error))));
    }
  }

  function render() {
    if (root.querySelector('#relaySlots')) return;
    if (slots.size === 0) {
      paint(root, gatewayPage(loadingState('读取配置...')));
    } else {
      showAll();
      // What was loaded before is being read again, which is not worth losing an edit for.
      find(root, '.page').addEventListener('focusin', loads.invalidate);
    }
    return load();
  }

  function addSlot() {
    const entered = slotForms().map((form) => Math.trunc(Number(fieldValue(form, 'priority'))) || 0);
    const slot = draftSlot(Math.max(0, ...entered));
    slots.set(slot.id, slot);
    const form = createElement(cardOf(slot));
    find(root, '#relaySlots').append(form);
    form.scrollIntoView({ block: 'center' });
    find(form, '[name="displayName"]').focus();
  }

  function orderCards() {
    const cards = slotForms().map((form) => {
      const { id, priority } = slotIn(form);
      return { form, id, priority: Number(fieldValue(form, 'priority')) || priority };
    });
    const ordered = [...cards].sort(byPriority);
    if (ordered.every((card, index) => card === cards[index])) return;
    find(root, '#relaySlots').append(...ordered.map(({ form }) => form));
  }

  /** @param {Row} answer of a save */
  const budgetsAfter = async (answer) => answer?.configs ?? (await cloud.getAiMoneyBudget()).configs;

  /**
   * @param {HTMLFormElement} form
   * @param {SlotSettings} settings
   * @param {() => boolean} isShown
   */
  async function storeSlot(form, settings, isShown) {
    const slot = slotIn(form);
    const kept = shownBudget(slot);
    const budget = kept && changedBudget(form, settings, slot, kept);
    if (changesSlot(settings, slot)) {
      await cloud.saveAiProviderConfig(settings);
      const rows = await cloud.getAiProviderConfigs();
      if (!isShown()) return;
      // Taken in at once: should the budget now be refused, a second try still knows of the saved key.
      slots.set(slot.id, slotOf(rows.find((row) => row.provider === slot.id) ?? {}));
      if (kept && changesEndpoint(settings, slot)) {
        budgets = [{ ...kept, scope: slot.id, price_confirmed: false }, ...budgets];
      }
    }
    const saved = budget ? await budgetsAfter(await cloud.saveAiMoneyBudget(budget)) : budgets;
    if (!isShown()) return;
    budgets = saved;
    redraw(form, cardOf(slotIn(form)));
    toast('已保存');
  }

  /** @param {HTMLFormElement} form */
  async function saveSlot(form) {
    if (!isAdmin(getProfile())) return toast('仅管理员可以配置 AI 接口');
    orderCards();
    let settings;
    try {
      settings = checkedSettings(form, slotIn(form));
    } catch (error) {
      return showFailure(form, errorMessage(error), errorDetails(error).field);
    }
    await saving(form, (isShown) => storeSlot(form, settings, isShown));
  }

  /** @param {HTMLFormElement} form */
  function saveTotal(form) {
    if (!isAdmin(getProfile())) return toast('仅管理员可以配置 AI 预算');
    return saving(form, async (isShown) => {
      const monthlyLimit = fieldValue(form, 'monthlyLimit');
      aboutField('monthlyLimit', () => checkedMicros(monthlyLimit));
      const total = { scope: TOTAL_SCOPE, monthlyLimit };
      const saved = await budgetsAfter(await cloud.saveAiMoneyBudget(total));
      if (!isShown()) return;
      budgets = saved;
      redraw(form, totalCard(budgetOf(TOTAL_SCOPE)));
      toast('预算已保存');
    });
  }

  /**
   * @param {HTMLFormElement} form
   * @param {(isShown: () => boolean) => Promise<void>} save
   */
  async function saving(form, save) {
    const isShown = pageFence();
    clearFailures(form);
    await whileSaving(form, () => save(isShown)).catch((error) => {
      if (!isShown()) return;
      // A check of one field names it; what the services refuse is about the whole card.
      const { field } = errorDetails(error);
      const card = /** @type {HTMLElement} */ (form.querySelector('.card') ?? form);
      showFailure(card, field ? errorMessage(error) : `保存失败：${errorMessage(error)}`, field);
    });
  }

  /** @param {HTMLButtonElement} control */
  function testSlot(control) {
    if (!isAdmin(getProfile())) return toast('仅管理员可以测试后台 AI 接口');
    const { id, displayName } = slotIn(/** @type {HTMLFormElement} */ (control.form));
    const isShown = pageFence();
    return whileBusy(control, '测试中...', async () => {
      const outcome = await cloud.testAiProvider(id).then(
        ({ model }) => `${displayName} · ${model} 连接正常`,
        (error) => `${displayName}：${errorMessage(error, '连接失败').replace(LEADING_SLOT_NAME, '')}`,
      );
      if (isShown()) toast(outcome);
    });
  }

  return {
    render,
    /** @param {string} id */
    slotName: (id) => slots.get(id)?.displayName,
    handleClick: delegate({
      '[data-action="add-relay-slot"]': addSlot,
      '[data-action="test-relay-slot"]': testSlot,
      '[data-action="reload-relay-slots"]': load,
    }),
    handleSubmit: delegate({ [SLOT_FORM]: saveSlot, '#totalBudget': saveTotal }),
    reset() {
      slots.clear();
      budgets = [];
    },
  };
}
