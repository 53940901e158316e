import { openModal } from '../../lib/modal.js';
import { button, sheet } from '../../ui/index.js';

export function showGuestLoginPrompt() {
  openModal(
    sheet({
      title: '登录后可使用',
      size: 'small',
      actions: [
        button('创建账号', { action: 'register' }),
        button('登录', { action: 'login', variant: 'primary' }),
      ],
    }),
  );
}
