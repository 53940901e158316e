/** The sections of licenses/index.html, which the build writes and the licences page links to. */
export const LICENSE_SECTIONS = [
  { id: 'web', icon: 'globe', title: '网页组件与工具', note: '界面和配套工具使用的开源库及其依赖。' },
  { id: 'android', icon: 'phone', title: 'Android 组件', note: '这个桌面版本不包含 Android 组件。' },
  {
    id: 'host',
    icon: 'screen',
    title: '桌面程序组件与源码',
    note: '桌面程序和本机服务使用的库，由操作系统的软件包提供。',
  },
  { id: 'fonts', icon: 'text', title: '字体许可与源码', note: '随应用提供的字体，均采用 SIL 开放字体许可。' },
  {
    id: 'content',
    icon: 'book',
    title: '内容来源与署名',
    note: '词典数据的来源。词组、例句、课程和插图为澜羽编写，内置读物是澜羽对公有领域名著的改写。',
  },
];
