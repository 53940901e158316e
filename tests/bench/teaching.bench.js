// A teacher's list of students who have each studied every day for a year.
import { addDateKey, currentStudyDay } from '../../web/lib/dates.js';
import { launchApp, launchServices, signUp } from '../e2e/support/index.js';
import { openTab, recordDay } from '../e2e/teaching/steps.js';
import { median, printFigure, scoped } from './support/index.js';

const STUDENTS = 50;
const DAYS = 365;
const RUNS = 5;

/** Runs in the page: from the click on the tab, with nothing cached, to the frame that lists everybody. */
async function openList(count) {
  const frame = () => new Promise(requestAnimationFrame);
  LumaquillApp.navigateTo('home');
  LumaquillApp.people.reset();
  const clicked = performance.now();
  document.querySelector('nav [data-route="people"]').click();
  while (document.querySelectorAll('[data-open-student]').length < count) await frame();
  await frame();
  return performance.now() - clicked;
}

const milliseconds = await scoped(async (t) => {
  const services = await launchServices(t);
  const teacher = await signUp(services, { role: 'teacher' });
  for (let number = 0; number < STUDENTS; number++) {
    const student = await signUp(services, { teacher });
    // Each stopped a week before the next, so that no single page of rows has everybody's last day.
    const lastDay = addDateKey(currentStudyDay(), -7 * number);
    for (let day = 0; day < DAYS; day++) await recordDay(services, student, addDateKey(lastDay, -day));
  }
  const app = await launchApp(t, { services, user: teacher });
  await openTab(app, 'people');
  const samples = [];
  while (samples.length < RUNS) samples.push(await app.page.evaluate(openList, STUDENTS));
  return median(samples);
});
printFigure('List of 50 students with a year of records each', milliseconds, 'ms', { atMost: 1000 });
