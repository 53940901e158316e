// Timing an answer as the learner sees it.
import { KEYBOARD, nextQuestion } from '../../e2e/study/steps.js';

/** From the click until the stored answer's feedback or detail page has been drawn. */
export async function timeAnswer(app, correct) {
  const question = await nextQuestion(app);
  const milliseconds = await app.page.evaluate(
    async (index) => {
      // A learner reads the question first, and the page has its idle time.
      await new Promise((resolve) => setTimeout(resolve, 250));
      const clicked = performance.now();
      document.querySelectorAll('[data-study-option]')[index].click();
      await new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (!document.querySelector('.item-study, .is-answered')) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(resolve));
        });
        observer.observe(LumaquillApp.root, { childList: true });
      });
      return performance.now() - clicked;
    },
    correct ? question.right : question.wrong,
  );
  if (!correct) await KEYBOARD.goOn(app);
  await KEYBOARD.goOn(app);
  return milliseconds;
}
