import { errorMessage } from '../lib/errors.js';

/** @type {[RegExp, string][]} The first match is shown. */
const TRANSLATIONS = [
  [/invalid login credentials/, '邮箱或密码不正确'],
  [/email not confirmed/, '请先到邮箱完成验证'],
  [/user already registered/, '这个邮箱已经注册'],
  [/^(?=.*email address)(?=.*invalid)/s, '请输入有效的邮箱地址'],
  [/^(?=.*email)(?=.*(already|exists))/s, '这个邮箱已被使用'],
  [/rate limit|too many/, '发送过于频繁，请稍后再试'],
  [/^(?=.*password)(?=.*least)/s, '密码至少需要 6 位'],
  [/jwt issued at future|token used before issued/, '登录服务时钟同步中，请稍后重试'],
  [/failed to fetch|network/, '网络连接失败，请稍后重试'],
];

/**
 * The sign-in service answers in English.
 * @param {unknown} error
 */
export function authErrorMessage(error, fallback = '请稍后重试') {
  const message = errorMessage(error, fallback);
  return TRANSLATIONS.find(([pattern]) => pattern.test(message.toLowerCase()))?.[1] ?? message;
}
