import { isRecord } from '../../lib/values.js';
import { failure } from '../failure.js';
import { BLOCKED_KEYS } from './safe-data.js';

/** @type {Record<string, (value: unknown) => boolean>} */
const TYPES = {
  integer: Number.isInteger,
  number: Number.isFinite,
  object: isRecord,
  array: Array.isArray,
  null: (value) => value === null,
  string: (value) => typeof value === 'string',
  boolean: (value) => typeof value === 'boolean',
};

/** @type {(size: number, least?: number, most?: number) => boolean} */
const isWithin = (size, least = -Infinity, most = Infinity) => size >= least && size <= most;

/**
 * Throws at the first place where a model's arguments break a schema.
 * @param {unknown} value
 * @param {ToolSchema} [schema]
 * @param {string} [path]
 */
export function validate(value, schema = {}, path = '参数') {
  /** @type {(holds: boolean, complaint: string) => void} */
  const expect = (holds, complaint) => {
    if (!holds) throw failure('INVALID_TOOL_ARGUMENTS', path + complaint);
  };

  const isListed = schema.enum?.some((allowed) => JSON.stringify(allowed) === JSON.stringify(value));
  expect(isListed ?? true, '不在允许范围内');
  expect(!schema.type || [schema.type].flat().some((type) => TYPES[type]?.(value)), '类型不正确');
  if (typeof value === 'number') expect(isWithin(value, schema.minimum, schema.maximum), '超出允许范围');
  if (typeof value === 'string')
    expect(isWithin(value.length, schema.minLength, schema.maxLength), '长度不正确');
  if (Array.isArray(value)) {
    expect(isWithin(value.length, schema.minItems, schema.maxItems), '数量不正确');
    value.forEach((item, index) => validate(item, schema.items, `${path}[${index + 1}]`));
  }
  if (!isRecord(value)) return;

  const { properties = {}, required = [] } = schema;
  for (const key of required) expect(Object.hasOwn(value, key), `缺少${key}`);
  for (const [key, member] of Object.entries(value)) {
    const isDeclared = Object.hasOwn(properties, key);
    expect(
      !BLOCKED_KEYS.includes(key) && (isDeclared || schema.additionalProperties !== false),
      '包含不允许的字段',
    );
    if (isDeclared) validate(member, properties[key], `${path}.${key}`);
  }
}
