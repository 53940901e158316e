import type { Row, SessionIdentity } from '../../backend/client/index.js';
import type { CheckpointStore } from '../history/store.js';

export type { Row, SessionIdentity };

export type TaskStatus = 'planning' | 'running' | 'waiting' | 'completed' | 'paused' | 'error' | 'cancelled';

export interface VisibleMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  at: number;
  attachmentIds?: string[];
  /** Either mark says that a model wrote the text for the learner, so it is kept as it came. */
  contentReply?: boolean;
  fallbackReply?: boolean;
}

/** The marks with an underscore never leave the engine. */
export interface PlannerMessage {
  role: 'user' | 'assistant';
  content: string;
  _tool?: boolean;
  _calls?: string[];
  _directCompletion?: string;
}

export interface Proposal {
  message: string;
  toolCalls: Row[];
  done: boolean;
  completeAfterTools?: boolean;
  requiresAction?: boolean;
  completionEvidence?: unknown;
}

export interface Receipt {
  id: string;
  modelId: string;
  name: string;
  arguments: ToolArguments;
  operationId: string;
  fingerprint: string;
  readOnly: boolean;
  status: 'pending' | 'waiting' | 'completed' | 'failed';
  userTurn: number;
  /** The tool was called, so its write may have happened whatever the status says. */
  attempted?: boolean;
  result?: ToolResult;
  presentationMessageId?: string;
  completedMutationVersion?: number;
  reusedInUserTurn?: number;
  directCommand?: boolean;
}

export interface Step {
  id: string;
  name: string;
  title: string;
  status: 'running' | 'waiting' | 'completed' | 'error' | 'cancelled' | 'paused';
  startedAt: number;
  finishedAt?: number;
  summary?: string;
  error?: string;
}

export interface EntryCommand {
  name: string;
  arguments: ToolArguments;
  completionMessage?: string;
}

export interface Usage {
  inputTokens: number;
  outputTokens: number;
  totalTokens: number;
  cachedInputTokens?: number;
  uncachedInputTokens?: number;
}

/** What a checkpoint keeps of a task as it is. */
export interface TaskState {
  id: string;
  ownerId: string;
  title: string;
  folderId: string;
  status: TaskStatus;
  error: string;
  question: string;
  choices: AssistantChoice[];
  outputs: AssistantLink[];
  steps: Step[];
  chat: VisibleMessage[];
  messages: PlannerMessage[];

  userTurn: number;
  editedTurn: boolean;
  planCount: number;
  nextPlanLimit: number;
  planOperationId: string;
  /** Set while a reply is pending. */
  replyOperationId: string;
  directReply: boolean;
  useAppTools: boolean;
  directPlan: EntryCommand | null;
  requiresAction: boolean;
  verificationPending: boolean;
  completionRechecks: number;
  correctionCount: number;
  planningCorrections: number;
  /** How many writes have been completed. */
  mutationVersion: number;

  usage: Usage;
  quota: Row | null;
  quotaUpdatedAt: number;
  startedAt: number;
  updatedAt: number;
  completionVersion: number;
  readCompletionVersion: number;
}

export interface Task extends TaskState {
  identity: SessionIdentity;
  generation: number;
  controller: AbortController;
  pinned: boolean;
  customTitle: boolean;
  liveStatus: string;
  replyPreview: string;
  attachments: AssistantAttachment[];
  /** Several ids may name one receipt. */
  receipts: Map<string, Receipt>;
  pendingCalls: Receipt[];
  usageOperations: Set<string>;
  publishedStatus: TaskStatus | null;
  recovered: boolean;
  running: Promise<TaskSnapshot | null> | null;
  attachmentSave: Promise<unknown> | null;
}

export interface CheckpointRecord extends TaskState {
  schemaVersion: 1;
  receipts: [string, Receipt][];
  pendingIds: string[];
  usageOperations: string[];
  attachments: AssistantAttachment[];
  pinned?: boolean;
  customTitle?: boolean;
}

export type TaskSnapshot = ReturnType<typeof import('./task.js').snapshotOf>;
export type HistoryEntry = ReturnType<typeof import('../history/records.js').historyMetadata>;

export interface HistoryFolder {
  id: string;
  ownerId: string;
  title: string;
  pinned: boolean;
  pinOrder: number;
  startedAt: number;
  updatedAt: number;
}

export type HistoryCursor = Pick<HistoryFolder, 'pinOrder' | 'updatedAt' | 'id'>;

export interface HistoryRequest {
  limit?: number;
  cursor?: HistoryCursor | null;
  /** Empty for conversations outside folders; absent or null for all. */
  folderId?: string | null;
}

export interface InstructionRequest {
  attachments?: AssistantAttachment[];
  folderId?: string;
  editedMessageId?: string;
  newTask?: boolean;
}

/** `change` is the entry of a background task that moved on; `preview` marks a streamed repaint. */
export type Listener = (snapshot: TaskSnapshot | null, change: HistoryEntry | null, preview: boolean) => void;

interface ModelRequest {
  operationId: string;
  identity: SessionIdentity;
  signal: AbortSignal;
}

export interface PlanRequest extends ModelRequest {
  messages: Pick<PlannerMessage, 'role' | 'content'>[];
  tools: { name: string; description: string; inputSchema: ToolSchema }[];
  appContext?: Row;
  taskId: string;
}

export interface ReplyRequest extends ModelRequest {
  kind: 'chat_reply' | 'general';
  prompt: string;
  input: Row;
  onDelta?: (text: string) => void;
}

export interface EngineOptions {
  getIdentity(): SessionIdentity | null | undefined;
  isIdentityCurrent?(identity: SessionIdentity): boolean;
  plan(request: PlanRequest): Promise<unknown>;
  generateReply?(request: ReplyRequest): Promise<Row>;
  readReplyMaterial?(attachment: AssistantAttachment, context: ToolContext): Promise<{ content: string }>;
  tools?: AssistantToolDefinition[] | ((identity: SessionIdentity) => AssistantToolDefinition[]);
  directReplies?: boolean;
  getAppContext?(): Row | Promise<Row>;
  onChange?(snapshot: TaskSnapshot | null, change: HistoryEntry | null): void;
  onResult?(result: ToolResult, info: { name: string; operationId: string; taskId: string }): unknown;
  onRunningChange?(running: boolean): void;
  checkpointStore?: CheckpointStore | false;
  maxSteps?: number;
  maxCorrections?: number;
  maxPlanningCorrections?: number;
  dynamicToolCatalog?: boolean;
  createId?(): string;
  now?(): number;
  indexedDB?: IDBFactory;
}
