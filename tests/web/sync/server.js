import { after, before, mock } from 'node:test';

import { startServices } from '../../services/process.js';

/** One server for a file's tests, which lose requests on purpose and would fill the log with warnings. */
export function useServer() {
  const server = {
    services: null,
    rows: (user, table) => server.services.call(`/rest/v1/${table}?select=*`, { user }),
    count: async (user, table) => (await server.rows(user, table)).length,
    today: async (user) => (await server.rows(user, 'study_daily'))[0],
  };
  before(async () => {
    // A study day must not end in the middle of a test.
    const hoursPastNoon = new Date().getUTCHours() - 12;
    process.env.TZ = `Etc/GMT${hoursPastNoon < 0 ? '' : '+'}${hoursPastNoon}`;
    mock.method(console, 'warn', () => {});
    server.services = await startServices();
  });
  after(() => server.services.stop());
  return server;
}
