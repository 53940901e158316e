// Target: a text of 20,000 words is matched within 1 s, the reading of the index included.
import { readFileSync } from 'node:fs';

import { createMatcher } from '../../web/wordbooks/material/matcher.js';

const WORDS = 20_000;
const DISTINCT_FORMS = 1400;

const indexText = readFileSync(
  new URL('../../build/content/pwa/material_match_index.json', import.meta.url),
  'utf8',
);
const forms = JSON.parse(indexText).a.map(([form]) => form);
const text = Array.from({ length: WORDS }, (_, at) => (at % 3 ? forms[at % DISTINCT_FORMS] : 'the')).join(
  ' ',
);

const began = performance.now();
const matcher = createMatcher(JSON.parse(indexText));
const built = performance.now();
const { candidates } = matcher.analyze(text);
console.log(`index: ${(built - began).toFixed(0)} ms`);
console.log(`${WORDS} words, ${candidates.length} candidates: ${(performance.now() - built).toFixed(0)} ms`);
