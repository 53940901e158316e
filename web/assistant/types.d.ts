/** The part of JSON Schema in which tools declare their arguments. */
interface ToolSchema {
  type?: string | string[];
  description?: string;
  enum?: readonly unknown[];
  minimum?: number;
  maximum?: number;
  minLength?: number;
  maxLength?: number;
  minItems?: number;
  maxItems?: number;
  items?: ToolSchema;
  properties?: Record<string, ToolSchema>;
  required?: string[];
  additionalProperties?: boolean;
}

/** Already checked against the tool's schema. */
type ToolArguments = Record<string, any>;

interface AssistantLink {
  label: string;
  route: string;
  params?: Record<string, string>;
}

interface AssistantChoice {
  label: string;
  value: string;
}

/** What a tool answers. Besides its own data it may carry these; docs/assistant.md says what they do. */
interface ToolResult extends Record<string, any> {
  ok?: boolean;
  /** Only once the write has been confirmed. */
  verified?: boolean;
  goalCompleted?: boolean;
  requiresInput?: boolean;
  question?: string;
  summary?: string;
  presentation?: { text: string };
  modelResult?: Record<string, any>;
  links?: AssistantLink[];
}

interface AssistantAttachment {
  id: string;
  name: string;
  type: string;
  kind: 'image' | 'document';
  dataUrl?: string;
  /** The extracted or transcribed text. */
  content?: string;
  text?: string;
  file?: File;
}

/** What the engine hands a tool, and a tool hands an action. */
interface ToolContext {
  identity: import('../backend/client/index.js').SessionIdentity;
  /** The same across retries, continuations and restarts. */
  operationId: string;
  taskId: string;
  userTurn: number;
  callId: string;
  signal: AbortSignal;
  attachments: AssistantAttachment[];
  isCurrent(): boolean;
}

/** A tool as the engine sees it. */
interface AssistantToolDefinition {
  name: string;
  title?: string;
  description?: string;
  inputSchema?: ToolSchema;
  execute(args: ToolArguments, context: ToolContext): ToolResult | Promise<ToolResult>;
  readOnly?: boolean | ((args: ToolArguments) => boolean);
  /** An edited instruction reuses this tool's completed write instead of making it again. */
  preserveOnEdit?: boolean | ((args: ToolArguments) => boolean);
  reuseCompleted?: boolean;
  presentResult?: boolean;
  destructive?: boolean;
  planningHints?: string[];
  workflow?: { id: string; stages: string[] };
}

type AssistantAction = (args: ToolArguments, context: ToolContext) => ToolResult | Promise<ToolResult>;

interface GenerationRequest {
  kind: 'general' | 'article_translation' | 'story' | 'image_transcription' | 'wordbook';
  prompt: string;
  input: Record<string, unknown>;
  /** The call's own when absent. */
  operationId?: string;
}

/** Resolves with the JSON object that the model wrote. */
type GenerateContent = (request: GenerationRequest, context: ToolContext) => Promise<Record<string, any>>;

type AssistantEngine = ReturnType<typeof LumaquillAssistant.create>;

interface App {
  /** Assembled on first use. */
  getAssistant(): ReturnType<typeof import('./assemble.js').assembleAssistant>;
}
