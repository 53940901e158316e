const ANSWER_PATH = '/functions/v1/dictation-answer';
const TOKEN = /^[0-9a-f]{64}$/;

/** @param {string} baseUrl the backend's */
export function answerPageUrl(baseUrl) {
  const url = parseUrl(baseUrl);
  if (url?.protocol !== 'https:') throw new Error('答案页必须使用 HTTPS');
  url.pathname = url.pathname.replace(/\/+$/, '') + ANSWER_PATH;
  url.search = url.hash = '';
  return url.href;
}

/**
 * @param {string} baseUrl
 * @param {unknown} accessToken
 */
export function buildAccessUrl(baseUrl, accessToken) {
  const token = String(accessToken ?? '')
    .trim()
    .toLowerCase();
  if (!TOKEN.test(token)) throw new Error('答案访问令牌无效');
  const address = `${answerPageUrl(baseUrl)}?token=${token}`;
  if (!isSafeAccessUrl(address)) throw new Error('答案页地址不安全');
  return address;
}

/**
 * Whether an address carries the token and nothing else.
 * @param {string} address
 */
export function isSafeAccessUrl(address) {
  const url = parseUrl(address);
  if (url?.protocol !== 'https:' || url.username || url.password || url.hash) return false;
  const onlyToken = [...url.searchParams.keys()].join() === 'token';
  return url.pathname.endsWith(ANSWER_PATH) && onlyToken && TOKEN.test(url.searchParams.get('token') ?? '');
}

/** @param {string} address */
function parseUrl(address) {
  try {
    return new URL(address);
  } catch {
    return null;
  }
}
