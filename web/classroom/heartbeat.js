import { errorDetails } from '../lib/errors.js';
import { every } from './timers.js';

const BEAT_MS = 45_000;
const PATIENCE_MS = 120_000;
const LESSON_OVER = 403;

/**
 * Tells the server that one is still in the lesson, and hears from it when the lesson is over.
 * @param {Pick<LessonRun, 'teaching' | 'call' | 'isLive' | 'signal'>} run
 * @param {{ onLost: () => void, tip: (text: string) => void }} listeners
 */
export function startHeartbeat({ teaching, call, isLive, signal }, { onLost, tip }) {
  let counted = teaching;
  let waiting = false;
  let answeredAt = Date.now();

  async function beat() {
    if (waiting || !isLive()) return;
    waiting = true;
    try {
      await call(counted ? 'check' : 'joined');
      counted = true;
      answeredAt = Date.now();
    } catch (error) {
      if (!isLive()) return;
      if (errorDetails(error).status === LESSON_OVER || Date.now() - answeredAt > PATIENCE_MS) onLost();
      else if (!counted) tip('正在重试连接课堂');
    } finally {
      waiting = false;
    }
  }

  every(BEAT_MS, beat, signal);
  beat();
}
