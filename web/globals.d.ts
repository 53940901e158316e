// What the served scripts publish on `window`; see page-manifest.js.

declare var LUMAQUILL_SUPABASE: typeof import('./backend/deployment.js').default;
declare var LumaquillSupabaseClient: typeof import('./backend/client/index.js').default;
