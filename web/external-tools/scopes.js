/** What a tool on this machine may be allowed, in the order of display. */
export const ARTICLE_SCOPES = Object.freeze({
  'articles:read': '读取文章',
  'articles:write': '编辑文章',
});

/** What a remote key may allow, in the order of display. */
export const SCOPES = Object.freeze({
  'wordbooks:read': '读取词书',
  'wordbooks:write': '编辑词书',
  'notes:read': '读取单词笔记',
  'notes:write': '编辑单词笔记',
  ...ARTICLE_SCOPES,
});

/** @param {unknown} scope */
export function isArticleScope(scope) {
  return typeof scope === 'string' && Object.hasOwn(ARTICLE_SCOPES, scope);
}

/** @param {readonly string[]} scopes */
export function scopeTitles(scopes) {
  const titles = new Map(Object.entries(SCOPES));
  return scopes.map((scope) => titles.get(scope) ?? scope).join('、');
}
