import { enumeration, id, object, text } from '../schema.js';

/** @type {import('../types.js').ToolGroup} */
export const pageTools = ({ routes }) => [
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
