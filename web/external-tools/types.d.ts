type ToolIdentity = import('../backend/client/index.js').SessionIdentity;

interface ToolError {
  code: string;
  message: string;
}

type ToolAnswer = { ok: true; result: unknown } | { ok: false; error: ToolError };

interface ArticleAccess {
  createArticleService(isActive: () => boolean): ArticleImportService;
  openArticle(articleId: string, isActive: () => boolean): Promise<void>;
}

/** A tool's request, as the host passes it on. */
interface AutomationRequest {
  requestId: string;
  sessionKey: string;
  method: string;
  params: Record<string, any>;
  /** Absent from a request to connect. */
  connectionId?: string;
}

interface AutomationConnectionSummary {
  id: string;
  name: string;
  scopes?: string[];
}

/** A request to connect that waits for the learner. */
interface ConnectionRequest {
  requestId: string;
  name: string;
  /** The identity key at its arrival. */
  key: string;
  scopes: string[];
  selectedScopes: string[];
}

interface ExternalApiKey {
  id: string;
  label: string;
  scopes: string[];
  expires_at: string | null;
  revoked_at: string | null;
  created_at: string;
}
