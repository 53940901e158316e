/**
 * Whether a teacher's word-book assignment may be studied on a day. An overdue one still may.
 * @param {Record<string, any>} assignment
 * @param {string} day
 */
export function assignmentAllowsStudy({ status, start_date }, day) {
  return status !== 'cancelled' && (!start_date || start_date <= day);
}

/**
 * Whether it sets the day's target.
 * @param {Record<string, any>} assignment
 * @param {string} day
 */
export function assignmentIsActive(assignment, day) {
  return assignmentAllowsStudy(assignment, day) && (!assignment.due_date || day <= assignment.due_date);
}
