import assert from 'node:assert/strict';
import { test } from 'node:test';
import { licenseOf } from '../../../web/build/shipped-components.js';

test('a package names its licence in any of the forms that npm has known', () => {
  const cases = [
    [{ license: 'MIT' }, 'MIT'],
    [{ license: { type: 'BSD-3-Clause', url: 'https://example.org' } }, 'BSD-3-Clause'],
    [{ licenses: [{ type: 'Apache-2.0', url: 'https://example.org' }] }, 'Apache-2.0'],
    [{ licenses: [{ type: 'MIT' }, { type: 'GPL-2.0' }] }, 'MIT OR GPL-2.0'],
    [{}, undefined],
  ];
  for (const [manifest, expected] of cases) assert.equal(licenseOf(manifest), expected);
});
