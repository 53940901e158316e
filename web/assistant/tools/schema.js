// How tools declare their arguments, and the tools' own check of them.

import { isRecord } from '../../lib/values.js';
import { BLOCKED_KEYS } from '../engine/safe-data.js';
import { failure } from '../failure.js';

const MOST_ITEMS = 1000;
const LARGEST_INTEGER = 1000;
const LONGEST_UNBOUNDED_TEXT = 10_000;

/** @type {(maxLength?: number) => ToolSchema} */
export const text = (maxLength = 300) => ({ type: 'string', maxLength });
/** @type {(minimum?: number, maximum?: number) => ToolSchema} */
export const integer = (minimum = 1, maximum = LARGEST_INTEGER) => ({ type: 'integer', minimum, maximum });
/** @type {(...values: string[]) => ToolSchema} */
export const enumeration = (...values) => ({ type: 'string', enum: values });
/** @type {(items: ToolSchema, maxItems?: number) => ToolSchema} */
export const list = (items, maxItems = MOST_ITEMS) => ({ type: 'array', items, maxItems });
/** @type {(properties?: Record<string, ToolSchema>, required?: string[]) => ToolSchema} */
export const object = (properties = {}, required = []) => ({
  type: 'object',
  properties,
  required,
  additionalProperties: false,
});

export const boolean = { type: 'boolean' };
export const freeObject = { type: 'object' };
export const strings = list(text());
export const id = text(100);

/** @param {string} message */
export const invalidArguments = (message) => failure('INVALID_ARGUMENTS', message);

/** @type {(holds: unknown, message: string) => void} */
function expect(holds, message) {
  if (!holds) throw invalidArguments(message);
}

/**
 * For arguments that only some of a tool's actions need.
 * @param {ToolArguments} args
 * @param {...string} keys
 */
export function requireArguments(args, ...keys) {
  for (const key of keys) expect(args[key] !== undefined && args[key] !== '', `缺少参数：${key}`);
}

/**
 * The engine has checked a model's call already; this also covers the calls that workflows make.
 * @param {any} value
 * @param {ToolSchema} schema
 */
export function checkArguments(value, schema, path = '') {
  const {
    maxItems = MOST_ITEMS,
    maxLength = LONGEST_UNBOUNDED_TEXT,
    minimum = 0,
    maximum = LARGEST_INTEGER,
  } = schema;
  const type = Array.isArray(schema.type) ? schema.type.find((name) => name === typeOf(value)) : schema.type;
  expect(type || !schema.type, '参数类型无效');

  if (type === 'object') checkObject(value, schema, path);
  if (type === 'array') {
    expect(Array.isArray(value) && value.length <= maxItems, `${path}列表长度无效`);
    for (const item of value) checkArguments(item, schema.items ?? {}, path);
  }
  if (type === 'string')
    expect(typeof value === 'string' && value.length <= maxLength, `${path}文字长度无效`);
  if (type === 'integer')
    expect(Number.isInteger(value) && value >= minimum && value <= maximum, `${path}数量无效`);
  if (type === 'boolean') expect(typeof value === 'boolean', `${path}须为是或否`);
  expect(schema.enum?.includes(value) ?? true, `${path}选项无效`);
}

/**
 * @param {any} value
 * @param {ToolSchema} schema
 * @param {string} path
 */
function checkObject(value, { properties = {}, required = [], additionalProperties }, path) {
  expect(isRecord(value), `${path}须为对象`);
  for (const key of required) expect(value[key] !== undefined, `缺少参数：${path}${key}`);
  for (const [key, member] of Object.entries(value)) {
    expect(!BLOCKED_KEYS.includes(key), '参数字段无效');
    const isDeclared = Object.hasOwn(properties, key);
    expect(isDeclared || additionalProperties !== false, `未知参数：${path}${key}`);
    if (isDeclared && member !== undefined) checkArguments(member, properties[key], `${path}${key}.`);
  }
}

/** @param {unknown} value */
function typeOf(value) {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}
