import { CATALOGUE_ORDER, GROUPS } from './catalogue.js';
import { defineTool } from './definition.js';

export { createStorage } from './storage.js';
export { calendarDay, stableId } from './values.js';

/** @import { Tool, ToolServices } from './types.js' */

/**
 * The tools that can really do their work with these services.
 * @param {ToolServices} services
 * @returns {AssistantToolDefinition[]}
 */
export function create(services) {
  const declared = GROUPS.flatMap((group) => group(services));

  /** @type {(tool: Tool | undefined) => boolean} */
  const isAvailable = (tool) =>
    tool !== undefined &&
    [tool.forwardTo ?? [], tool.needs?.actions ?? []].flat().every((action) => services.actions[action]) &&
    (tool.needs?.tools ?? []).every((needed) => isAvailable(declared.find(({ name }) => name === needed)));

  /** @type {Map<string, AssistantToolDefinition>} */
  const tools = new Map();
  for (const tool of declared.filter(isAvailable).sort((a, b) => rankOf(a) - rankOf(b))) {
    tools.set(tool.name, defineTool(tool, services, tools));
  }
  return [...tools.values()];
}

/** @param {Tool} tool */
function rankOf({ name }) {
  return CATALOGUE_ORDER.includes(name) ? CATALOGUE_ORDER.indexOf(name) : CATALOGUE_ORDER.length;
}
