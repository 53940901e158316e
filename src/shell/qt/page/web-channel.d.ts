interface HostSignal<Arguments extends unknown[]> {
  connect(receiver: (...args: Arguments) => void): void;
}

/** `PageChannel` (page_channel.hpp), as Qt's web channel shows it to the page. */
interface HostObject {
  attach(): void;
  invoke(callId: string, command: string, argumentsJson: string): void;
  synthesize(callId: string, text: string, language: string, rate: number, pitch: number): void;
  answered: HostSignal<[callId: string, ok: boolean, valueJson: string]>;
  eventSent: HostSignal<[event: string, payloadJson: string]>;
}

declare const qt: { webChannelTransport: object };

interface WebChannelResponse {
  id: number;
  data: unknown;
}

declare class QWebChannel {
  constructor(transport: object, onReady: (channel: { objects: { host: HostObject } }) => void);
  /** The callbacks waiting for an answer, by the number of the message they answer. */
  execCallbacks: Record<number, ((data: unknown) => void) | undefined>;
  handleResponse(message: WebChannelResponse): void;
}
