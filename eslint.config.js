import js from '@eslint/js';
import globals from 'globals';

const MARKUP_SINKS = /^(innerHTML|outerHTML|insertAdjacentHTML)$/;

export default [
  { ignores: ['build/'] },
  js.configs.recommended,
  {
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    rules: {
      // The type check knows every global, the page's own included.
      'no-undef': 'off',
      'no-unused-vars': ['error', { ignoreRestSiblings: true, argsIgnorePattern: '^_' }],
      eqeqeq: ['error', 'always', { null: 'ignore' }],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-eval': 'error',
      'no-new-func': 'error',
    },
  },
  // The host joins these into one script.
  { files: ['src/shell/qt/page/**'], languageOptions: { sourceType: 'script' } },
  {
    files: ['web/**'],
    ignores: ['web/lib/html.js'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: `MemberExpression[property.name=${MARKUP_SINKS}]`,
          message: 'Markup goes through web/lib/html.js, which escapes every value.',
        },
      ],
    },
  },
];
