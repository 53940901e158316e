import { enumeration, id, object, text } from '../schema.js';

/** @type {import('../types.js').ToolGroup} */
export const pageTools = ({ routes }) => [
  {
    name: 'inspect_ui',
    title: '查看当前界面',
    description:
      '读取澜羽业务页面的可见控件。优先使用专用工具，界面操作后核验。答复、批改和读附件不读取助手界面。',
    forwardTo: 'inspectUi',
  },
  {
    name: 'interact_ui',
    title: '操作当前界面',
    description:
      '通过最新inspect_ui返回的ref操作当前账号可见控件。' +
      '仅click/fill/select/check/submit/scroll，无JS/选择器/任意请求。密码、系统授权、真实答题计分须由本人完成。',
    inputSchema: object(
      {
        ref: text(120),
        action: enumeration('click', 'fill', 'select', 'check', 'submit', 'scroll'),
        value: { type: ['string', 'boolean'], maxLength: 100_000 },
        direction: enumeration('up', 'down'),
      },
      ['ref', 'action'],
    ),
    forwardTo: 'interactUi',
  },
  {
    name: 'open_page',
    title: '打开页面',
    description:
      '打开真实页面；课程详情/练习须params.courseId或courseQuery，article-detail须articleId，user-wordbook须wordbookId。',
    inputSchema: object(
      {
        route: enumeration(...routes),
        params: object({
          articleId: id,
          wordbookId: id,
          revisionId: id,
          studentId: id,
          courseId: text(160),
          courseQuery: text(160),
        }),
      },
      ['route'],
    ),
    forwardTo: 'navigate',
  },
];
