export const LEGAL_TITLES = { terms: '用户协议', privacy: '隐私政策', 'cross-border': '境外处理说明' };
