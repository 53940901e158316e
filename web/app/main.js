// The composition root: the shell, then the areas, then the start.
import { AREAS } from './areas.js';
import { boot } from './boot/boot.js';
import { createShell } from './shell.js';

const epoch = performance.now();
const app = createShell(epoch);
app.startup.mark('app_process_start', { at: epoch });

for (const install of AREAS) install(app);
window.LumaquillHandleBack = (source) => app.goBack(source || 'system');
boot(app);

export default app;
