// What the learner copies to set a tool on this machine up.

/** @typedef {{ command: string, cliPath: string, args: string[] }} AutomationClientConfig */

/** @param {string} text */
function quoteForShell(text) {
  return `'${text.replaceAll("'", String.raw`'\''`)}'`;
}

/** @param {AutomationClientConfig} config */
export function connectCommand({ command, cliPath }) {
  return `${command} ${quoteForShell(cliPath)} connect --name 'Codex'`;
}

/** @param {AutomationClientConfig} config */
export function mcpConfiguration({ command, args }) {
  return JSON.stringify({ mcpServers: { lumaquill: { command, args } } }, null, 2);
}
