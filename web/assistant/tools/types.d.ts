import type { Cloud, Row, SessionIdentity } from '../../backend/client/index.js';
import type { Role } from '../../lib/roles.js';
import type { ToolStorage } from './storage.js';

export type { Row };
export type Course = import('../../courses/open-course.js').Course;

/** What a group of tools may use of the page. A group that needs more adds it here and in assemble.js. */
export interface ToolServices {
  cloud: Cloud;
  privateLibrary: App['privateLibrary'];
  userWordbooks: WordbookModel;
  routes: string[];
  getIdentity(): SessionIdentity | null;
  isIdentityCurrent(identity: SessionIdentity): boolean;
  getProfile: App['getProfile'];
  getContext(): Row;
  /** The page's own prompts, as the import screens show them. */
  getPrompts(): { simpleWordbook: string; completeWordbook: string; articleImport: string };
  loadAppendices(): ReturnType<App['appendices']['load']>;
  listCourses: App['courses']['listCourses'];
  /** From the search pack, for a word that no official book has. */
  lookupLocalPhonetics(word: string): Promise<Row | undefined>;
  deleteWordbook: App['userWordbooks']['deleteUserWordbook'];
  /** What the app host can do on the live page, by name. */
  actions: Record<string, AssistantAction | undefined>;
  generate: GenerateContent;
  confirm(action: string, details: Confirmation, context: ToolContext): Promise<boolean>;
  /** A write has changed something that the page has cached. */
  onMutation(kind: string, result: ToolResult, context: ToolContext): unknown;
  storage: ToolStorage;
}

export interface Confirmation {
  arguments: ToolArguments;
  title: string;
  name: string;
}

export type ToolCall = ReturnType<typeof import('./call.js').createCall>;

/** A tool as its group declares it. It has either `run` or `forwardTo`. */
export interface Tool {
  name: string;
  title: string;
  /** What the planner reads. */
  description: string;
  /** No arguments when absent. */
  inputSchema?: ToolSchema;
  run?(args: ToolArguments, call: ToolCall): ToolResult | Promise<ToolResult>;
  /** The action that gets the arguments as they are. */
  forwardTo?: string;
  /** The tool is offered only where these exist. */
  needs?: { tools?: string[]; actions?: string[] };
  roles?: readonly Role[];
  /** The learner confirms first. `titleOf` names the object; `fallbackTitle` stands in when it cannot. */
  destructive?: { titleOf(args: ToolArguments, call: ToolCall): Promise<unknown>; fallbackTitle: string };
  presentResult?: boolean;
  preserveOnEdit?: AssistantToolDefinition['preserveOnEdit'];
  /** The planner gets the tool's schema at once when a recent instruction has one of these words. */
  planningHints?: string[];
}

export type ToolGroup = (services: ToolServices) => Tool[];
