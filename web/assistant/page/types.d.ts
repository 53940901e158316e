import type { Row } from '../engine/types.js';

export type { HistoryCursor, HistoryEntry, HistoryFolder, Row, TaskSnapshot } from '../engine/types.js';

export interface PageOptions extends Pick<App, 'root' | 'getProfile'> {
  engine: AssistantEngine;
  getRoute(): string;
  notify(message: string): void;
  getQuota(): Promise<Row>;
  /** False when the clipboard did not take the text. */
  onCopyText(text: string): Promise<boolean>;
  onChooseFile(): Promise<AssistantAttachment[]>;
  onPreviewAttachment: typeof import('../attachments/preview.js').preview;
  onOpen(link: AssistantLink): unknown;
}

/** What the parts of the page get from its controller. */
export interface PageContext extends PageOptions {
  /** Brings whatever has changed onto the screen. */
  update(): void;
  /** Runs something that the learner asked for, and tells them if it fails while they are still signed in. */
  attempt(fallback: string, work: () => unknown): Promise<void>;
  /** Call before an await. The test it returns holds while the owner is the same. */
  fence(): () => boolean;
}

/** A row of the history sheet. */
export interface HistoryRow {
  kind: 'task' | 'folder';
  id: string;
}
