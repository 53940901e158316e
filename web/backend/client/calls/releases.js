import { errorWith } from '../../../lib/errors.js';
import { readBody } from '../connection.js';

/** @typedef {{ platform: string, versionName: string, downloadUrl: string, publishedAt: string | null }} Release */

const PLATFORMS = ['windows', 'android'];

/** @param {import('../core.js').Core} cloud */
export function releaseCalls(cloud) {
  return {
    /**
     * The newest installer, or null when none is published. Needs no sign-in.
     * @param {string} platform
     * @param {{ target?: string, signal?: AbortSignal }} [options]
     * @returns {Promise<Release | null>}
     */
    async getReleaseDownload(platform, { target = 'windows-x86_64', signal } = {}) {
      if (!PLATFORMS.includes(platform)) throw new Error('不支持的安装平台');
      const parameters = new URLSearchParams(platform === 'windows' ? { platform, target } : { platform });
      const data = await cloud.timed('read', signal, async (timedSignal) => {
        const response = await cloud.send(`/functions/v1/app-update?${parameters}`, {
          headers: cloud.requestHeaders({ auth: false }),
          cache: 'no-store',
          signal: timedSignal,
        });
        const body = await readBody(response);
        if (!response.ok)
          throw errorWith(body?.error || '暂时无法读取下载地址', { status: response.status, data: body });
        return body;
      });
      if (!data?.url) return null;
      return {
        platform,
        versionName: data.version,
        downloadUrl: data.url,
        publishedAt: data.pub_date ?? null,
      };
    },
  };
}
