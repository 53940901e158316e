import { errorDetails } from '../../lib/errors.js';

/** @type {[names: string[], advice: (device: string) => string][]} */
const KNOWN_FAILURES = [
  [
    ['NotAllowedError', 'PermissionDeniedError', 'SecurityError'],
    (device) =>
      `请在地址栏的网站权限中允许${device}，再点重试。内置浏览器无法授权时，请用 Chrome 或 Edge 打开课堂`,
  ],
  [
    ['NotFoundError', 'DevicesNotFoundError', 'OverconstrainedError'],
    (device) => `没有找到可用的${device}，请连接设备或切换设备`,
  ],
  [
    ['NotReadableError', 'TrackStartError', 'AbortError'],
    (device) => `${device}启动失败，请关闭占用设备的程序或切换设备`,
  ],
];

/**
 * @param {unknown} error
 * @param {string} device its name
 */
export function deviceFailureText(error, device) {
  if (!navigator.mediaDevices?.getUserMedia) return `当前窗口不支持${device}，请在 Chrome 或 Edge 中打开课堂`;
  const { name = '' } = errorDetails(error);
  const known = KNOWN_FAILURES.find(([names]) => names.includes(name));
  return known ? known[1](device) : `${device}未能连接到课堂，请检查网络后重试`;
}
