import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { closeOwnedModal, modalOwnedBy, openModal } from '../../lib/modal.js';
import { button, input, sheet } from '../../ui/index.js';

const FORM_ID = 'todayTargetForm';

/**
 * Changing how many new items today asks for.
 * @param {App} app
 */
export function installDailyTarget(app) {
  const currentTarget = () => app.plan.todayTarget(app.plan.todayCounts().newCount);

  function showSheet() {
    const actions = [
      button('取消', { action: 'modal-close' }),
      button('保存', {
        variant: 'primary',
        type: 'submit',
        action: 'save-today-target',
        attrs: { form: FORM_ID },
      }),
    ];
    const field = input({
      label: '今日新词',
      name: 'target',
      type: 'number',
      value: currentTarget(),
      attrs: { min: 1, max: 1000 },
    });
    const subtitle = '只修改今天。想修改每天默认值，到“我的”里设置。';
    openModal(
      sheet(
        { title: '调整今日新词', subtitle, size: 'small', actions },
        html`<form id="${FORM_ID}" novalidate>${field}</form>`,
      ),
    );
  }

  /** @param {HTMLFormElement} form */
  function save(form) {
    app.plan.setTodayTarget(fieldValue(form, 'target'));
    closeOwnedModal(modalOwnedBy(form));
    app.render();
  }

  app.dispatch.click.add('study', delegate({ '[data-action="daily-target"]': showSheet }));
  app.dispatch.submit.add('settings', delegate({ [`#${FORM_ID}`]: save }));
}
