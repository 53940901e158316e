import { isRecord } from '../../lib/values.js';
import { isLongerThan } from '../../lib/vocabulary-text.js';
import { COMPLETE_VOCABULARY_LIST_LIMITS, TEXT_LIMITS, fieldPath } from './document-schema.js';
import { problemAt } from './problems.js';

/** @import { ParseResult, Row } from './types.js' */
/** @typedef {Pick<ParseResult, 'errors' | 'warnings'>} Report */

const CONTROL_CHARACTER = /(?![\t\n\r])\p{Cc}/u;

/** Reads one object of a document. What is wrong goes to the report, and reading goes on with an empty value. */
export class DocumentFields {
  /**
   * @param {Row} values
   * @param {string} path
   * @param {Report} report
   */
  constructor(values, path, report) {
    this.values = values;
    this.path = path;
    this.report = report;
  }

  /** @type {(name: string, message: string) => void} */
  fail(name, message) {
    this.report.errors.push(problemAt(fieldPath(this.path, name), message));
  }

  /** @type {(name: string, message: string) => void} */
  warn(name, message) {
    this.report.warnings.push(problemAt(fieldPath(this.path, name), message));
  }

  /** @param {keyof typeof TEXT_LIMITS} name */
  text(name) {
    return this.checkedText(this.values[name], name, TEXT_LIMITS[name], false);
  }

  /** @param {keyof typeof TEXT_LIMITS} name */
  requiredText(name) {
    return this.checkedText(this.values[name], name, TEXT_LIMITS[name], true);
  }

  /** @type {(value: unknown, name: string, longest: number, required: boolean) => string} */
  checkedText(value, name, longest, required) {
    const text = typeof value === 'string' ? value.trim() : '';
    if (value != null && typeof value !== 'string') this.fail(name, '此字段应为文本');
    else if (required && !text) this.fail(name, '此字段不能为空');
    else if (isLongerThan(text, longest)) this.fail(name, `此字段最多 ${longest} 个字符`);
    else if (CONTROL_CHARACTER.test(text)) this.fail(name, '文本含不支持的控制字符');
    else return text;
    return '';
  }

  /**
   * @param {keyof typeof COMPLETE_VOCABULARY_LIST_LIMITS} name
   * @returns {unknown[]}
   */
  list(name) {
    const [values, most] = [this.values[name] ?? [], COMPLETE_VOCABULARY_LIST_LIMITS[name]];
    if (!Array.isArray(values)) {
      this.fail(name, '此字段应为数组');
      return [];
    }
    if (values.length > most) this.fail(name, `此数组最多 ${most} 项`);
    return values.slice(0, most);
  }

  /** @param {keyof typeof COMPLETE_VOCABULARY_LIST_LIMITS} name */
  objects(name) {
    return this.list(name).flatMap((value, index) => this.child(value, `${name}[${index}]`) ?? []);
  }

  /**
   * @param {unknown} value
   * @param {string} name
   */
  child(value, name) {
    if (isRecord(value)) return new DocumentFields(value, fieldPath(this.path, name), this.report);
    this.fail(name, '此项应为 JSON 对象');
    return null;
  }
}
