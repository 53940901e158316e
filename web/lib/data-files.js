/**
 * Reads a JSON file that ships with the page. The host answers a missing file with index.html, so that too
 * ends here as a failure to parse.
 * @param {string} name
 * @param {string} failureMessage
 * @param {RequestInit} [init]
 * @returns {Promise<any>}
 */
export async function readDataFile(name, failureMessage, init) {
  try {
    const response = await fetch(`/${name}`, init);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return await response.json();
  } catch (cause) {
    throw new Error(failureMessage, { cause });
  }
}
