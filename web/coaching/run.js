import { randomEventId } from '../lib/ids.js';

/**
 * One coaching session on the study screen. The server decides every step; this only asks and shows.
 * @param {object} options
 * @param {CoachingView & { group: boolean }} options.subject
 * @param {CoachingContext} options.context
 * @param {CoachingSend} options.send
 * @param {import('./operations.js').Operations} options.operations
 * @param {(context: CoachingContext) => void} options.onStep
 * @param {() => void} options.onExit
 * @returns {CoachingStudyView}
 */
export function createRun({ subject, context, send, operations, onStep, onExit }) {
  /**
   * @param {string} action
   * @param {object} [data]
   */
  async function step(action, data) {
    context = await send(action, { id: context.id, questionId: context.state.question?.id, ...data });
  }

  /** @param {number} elapsedMs */
  const advance = (elapsedMs) => step('advance', { receiptId: randomEventId(), elapsedMs: whole(elapsedMs) });

  /**
   * @param {string} wordId
   * @param {boolean} mastered
   */
  async function master(wordId, mastered) {
    await send('master', masterRequest(subject, wordId, mastered));
    await (mastered && context.state.feedback ? advance(0) : step('get'));
  }

  /** @param {() => Promise<void>} work */
  function take(work) {
    return operations.run(async () => {
      try {
        await work();
      } catch (error) {
        // The server says where the session really is when a step did not fit.
        context = /** @type {{ context?: CoachingContext }} */ (error)?.context ?? context;
        throw error;
      } finally {
        onStep(context);
      }
    });
  }

  return {
    ...subject,
    get context() {
      return context;
    },
    get saving() {
      return operations.isBusy();
    },
    get previous() {
      return subject.items.find(({ contentId }) => contentId === context.state.previousId) ?? null;
    },
    actions: {
      answer: (optionId, elapsedMs) => take(() => step('answer', { optionId, elapsedMs: whole(elapsedMs) })),
      detail: () => take(() => step('detail')),
      advance: (elapsedMs) => take(() => advance(elapsedMs)),
      master: (wordId, mastered) => take(() => master(wordId, mastered)),
      exit: onExit,
    },
  };
}

/**
 * @param {Pick<CoachingView, 'student' | 'book'>} subject
 * @param {string} wordId
 * @param {boolean} mastered
 */
export function masterRequest({ student, book }, wordId, mastered) {
  const id = randomEventId();
  const words = { studentId: student.id, bookId: book.id, wordIds: [wordId] };
  return { id, operationId: id, ...words, recordsOnly: true, wordId, mastered };
}

/** @param {number} elapsedMs negative when the clock was set back meanwhile */
function whole(elapsedMs) {
  return Math.max(0, Math.round(elapsedMs));
}
