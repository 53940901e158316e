import { html } from '../lib/html.js';

/**
 * @param {number} x
 * @param {number} y
 * @param {number} r
 */
const circle = (x, y, r) => `M${x - r} ${y}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0`;

/**
 * A rectangle with round corners.
 * @param {number} x
 * @param {number} y
 * @param {number} width
 * @param {number} height
 */
function box(x, y, width, height, r = 2) {
  const [across, down] = [width - 2 * r, height - 2 * r];
  const corner = `a${r} ${r} 0 0 1`;
  const top = `M${x + r} ${y}h${across}${corner} ${r} ${r}v${down}${corner} ${-r} ${r}`;
  return `${top}h${-across}${corner} ${-r} ${-r}v${-down}${corner} ${r} ${-r}z`;
}

const RING = circle(12, 12, 9);
const SHEET = 'M13.5 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8.5zM13.5 3v5.5H19';
const TRAY = 'M4 15.5V18a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-2.5';
const SPEAKER = 'M3.5 9.5v5H7l5 4v-13l-5 4z';
const EYE = `M2.5 12C5 7.5 8.2 5.5 12 5.5s7 2 9.5 6.5c-2.5 4.5-5.7 6.5-9.5 6.5s-7-2-9.5-6.5z${circle(12, 12, 2.8)}`;
const MICROPHONE = `${box(9, 3, 6, 11, 3)}M5.5 11.5a6.5 6.5 0 0 0 13 0M12 18v3`;
const CAMERA = `${box(3, 6, 12.5, 12)}M15.5 10.5 21 7.5v9l-5.5-3`;
const CLOUD = 'M7 18.5a4.3 4.3 0 0 1-.4-8.58 5.6 5.6 0 0 1 10.9-.4A4.5 4.5 0 0 1 17 18.5z';
const SCREEN = `${box(3, 4, 18, 12.5)}M8.5 20.5h7M12 16.5v4`;
const BUBBLE =
  'M6 4.5h12A2.5 2.5 0 0 1 20.5 7v7.5A2.5 2.5 0 0 1 18 17h-6.5L7 20.5V17H6a2.5 2.5 0 0 1-2.5-2.5V7A2.5 2.5 0 0 1 6 4.5z';
const LENS = `${circle(11, 11, 6.5)}M16 16l4.5 4.5`;
const STRUCK = 'M4 4l16 16';

/** Each icon is one stroked path on a 24 × 24 grid. */
const PATHS = {
  // Navigation
  home: 'M4 10.5 12 4l8 6.5V19a1 1 0 0 1-1 1h-4.5v-6h-5v6H5a1 1 0 0 1-1-1z',
  books: `${box(3.5, 4, 4.5, 16, 1)}${box(8, 7, 4.5, 13, 1)}M14 7.2l3.4-.9 3.4 12.7-3.4.9z`,
  study: 'M12 6.5C10 5 7 4.5 3.5 5v13c3.5-.5 6.5 0 8.5 1.5 2-1.5 5-2 8.5-1.5V5C17 4.5 14 5 12 6.5v13',
  export: `${SHEET}M12 11.5v6M9.5 15l2.5 2.5 2.5-2.5`,
  stats: 'M4 4v15a1 1 0 0 0 1 1h15M8.5 16v-4M13 16V7.5M17.5 16v-6',
  program:
    'M3 4.5h18M4.5 4.5V14a1.5 1.5 0 0 0 1.5 1.5h12a1.5 1.5 0 0 0 1.5-1.5V4.5M8.5 20.5l3.5-5 3.5 5M8.5 8.5h7M8.5 11.5h4',
  user: `${circle(12, 8, 4)}M4.5 20.5c.7-3.7 3.5-5.5 7.5-5.5s6.8 1.8 7.5 5.5`,
  management: `${circle(9, 8.5, 3.5)}M2.5 20c.5-3.3 3-5 6.5-5s6 1.7 6.5 5M15.5 5.3a3.5 3.5 0 0 1 0 6.4M18 15.3c2 .7 3.2 2.2 3.5 4.7`,
  account: `${RING}${circle(12, 10, 3)}M6.2 18.8c1.3-2 3.2-2.8 5.8-2.8s4.5.8 5.8 2.8`,
  settings: `M10.2 3h3.6l.5 2.6 2.1 1.2 2.5-.9 1.8 3.2-2 1.7v2.4l2 1.7-1.8 3.2-2.5-.9-2.1 1.2-.5 2.6h-3.6l-.5-2.6-2.1-1.2-2.5.9-1.8-3.2 2-1.7v-2.4l-2-1.7 1.8-3.2 2.5.9 2.1-1.2z${circle(12, 12, 2.7)}`,
  search: LENS,
  feather: 'M20 4C12 4 7 8.5 7 17c6 0 9.5-2 11-6l-3-.5 4-1.5c.6-1.5 1-3 1-5zM4 20l10-10',
  'chevron-left': 'm14.5 6-6 6 6 6',
  'chevron-right': 'm9.5 6 6 6-6 6',
  'chevron-up': 'm6 14.5 6-6 6 6',
  'chevron-down': 'm6 9.5 6 6 6-6',
  'arrow-left': 'M20 12H4m6-6-6 6 6 6',
  'arrow-right': 'M4 12h16m-6-6 6 6-6 6',
  'arrow-up': 'M12 20V4m-6 6 6-6 6 6',
  'arrow-down': 'M12 4v16m-6-6 6 6 6-6',
  external: 'M10 5H6a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2v-4M14 4h6v6M20 4l-9 9',
  menu: 'M4 6.5h16M4 12h16M4 17.5h16',
  more: [5.5, 12, 18.5].map((x) => circle(x, 12, 0.8)).join(''),
  grip: [6, 12, 18].map((y) => circle(9, y, 0.6) + circle(15, y, 0.6)).join(''),
  sidebar: `${box(3, 4.5, 18, 15)}M9.5 4.5v15`,

  // Actions
  check: 'm5 12.5 4.5 4.5L19 7.5',
  close: 'M6 6l12 12M18 6 6 18',
  plus: 'M12 5v14M5 12h14',
  minus: 'M5 12h14',
  edit: 'M4 20l1-4.5L16 4.5a2.47 2.47 0 0 1 3.5 3.5l-11 11zM14 6.5l3.5 3.5',
  trash:
    'M4 6.5h16M9.5 6.5V4h5v2.5M6 6.5l.9 12.1A1.5 1.5 0 0 0 8.4 20h7.2a1.5 1.5 0 0 0 1.5-1.4L18 6.5M10 10.5V16M14 10.5V16',
  copy: `${box(8.5, 8.5, 12, 12)}M5.5 15.5a2 2 0 0 1-2-2v-8a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2`,
  download: `${TRAY}M12 4v11m-4.5-4.5L12 15l4.5-4.5`,
  upload: `${TRAY}M12 15V4M7.5 8.5 12 4l4.5 4.5`,
  print:
    'M7 8.5v-5h10v5M7 17H5.5a2 2 0 0 1-2-2v-4.5a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2V15a2 2 0 0 1-2 2H17M7 13.5h10v7H7z',
  refresh: 'M19.5 14.5A8 8 0 1 1 19 8.2M20 4v4.8h-4.8',
  sync: 'M4.3 10A8 8 0 0 1 19 8.2M20 4v4.8h-4.8M19.7 14A8 8 0 0 1 5 15.8M4 20v-4.8h4.8',
  undo: 'M8.5 5 4 9.5 8.5 14M4 9.5h11a5 5 0 0 1 0 10h-4',
  redo: 'M15.5 5 20 9.5 15.5 14M20 9.5H9a5 5 0 0 0 0 10h4',
  filter: 'M4 5h16l-6 7.5V18l-4 2v-7.5z',
  sort: 'M8 5v14m-3.5-3.5L8 19l3.5-3.5M16 19V5m-3.5 3.5L16 5l3.5 3.5',
  sliders: `M4 7h9M17 7h3M4 17h3M11 17h9${circle(15, 7, 2)}${circle(9, 17, 2)}`,
  swap: 'M4 8h15m-4-4 4 4-4 4M20 16H5m4-4-4 4 4 4',
  link: 'M9.5 14.5l5-5M11 7l1.5-1.5a4.24 4.24 0 0 1 6 6L17 13M13 17l-1.5 1.5a4.24 4.24 0 0 1-6-6L7 11',
  logout: 'M10 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h4M10 12h10m-4-4 4 4-4 4',
  eye: EYE,
  'eye-off': EYE + STRUCK,
  star: 'm12 3.5 2.7 5.5 6 .9-4.4 4.2 1.1 6-5.4-2.8-5.4 2.8 1.1-6L3.3 9.9l6-.9z',
  bookmark: 'M6.5 5.5A1.5 1.5 0 0 1 8 4h8a1.5 1.5 0 0 1 1.5 1.5v15L12 16.5l-5.5 4z',
  pin: 'M8.5 4h7M9.5 4v5.5L6.5 14h11l-3-4.5V4M12 14v6.5',
  flag: 'M5.5 21V4h13l-3 4.5 3 4.5h-13',
  'zoom-in': `${LENS}M8.5 11h5M11 8.5v5`,
  'zoom-out': `${LENS}M8.5 11h5`,
  expand: 'M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5',
  collapse: 'M9 4v5H4M20 9h-5V4M15 20v-5h5M4 15h5v5',

  // States
  info: `${RING}M12 11v5.5M12 7.7v.1`,
  help: `${RING}M9.5 9.5a2.5 2.5 0 1 1 3.7 2.2c-.8.5-1.2 1-1.2 1.8M12 16.7v.1`,
  warning:
    'M10.7 4.5a1.5 1.5 0 0 1 2.6 0l7.7 13.3a1.5 1.5 0 0 1-1.3 2.2H4.3A1.5 1.5 0 0 1 3 17.8zM12 9.5v4M12 16.7v.1',
  error: `${RING}M12 7.5V13M12 16.3v.1`,
  success: `${RING}m5 .3 2.8 2.7 5.2-5.5`,
  lock: `${box(5, 10.5, 14, 10)}M8 10.5v-3a4 4 0 0 1 8 0v3M12 14.5v2`,
  shield: 'M12 3l7.5 3v5.5c0 4.5-2.8 7.7-7.5 9.5-4.7-1.8-7.5-5-7.5-9.5V6zM9 12l2.2 2.2L15.2 10',
  key: `${circle(8, 16, 4)}M11 13l9-9M16.5 7.5l3 3M14 10l2 2`,
  cloud: CLOUD,
  'cloud-off': CLOUD + STRUCK,
  bell: 'M4.5 17h15L18 14v-4a6 6 0 0 0-12 0v4zM10 20.5h4',
  inbox: 'M3.5 13 6.5 5h11l3 8v4.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2zh5l1 2.5h5l1-2.5h5',

  // Study
  clock: `${RING}M12 7v5l3.5 2`,
  history: 'M4.5 14.5A8 8 0 1 0 5 8.2M4 4v4.8h4.8M12 8v4.3l3 1.7',
  calendar: `${box(4, 5, 16, 15.5)}M4 10h16M8.5 3v4M15.5 3v4`,
  target: RING + circle(12, 12, 5) + circle(12, 12, 1),
  flame: 'M12 3c.5 4 6.5 6 6.5 11.5a6.5 6.5 0 0 1-13 0c0-2 1-3.8 2.5-5 .3 1.5 1 2.3 2 2.5-.5-3.5 0-6.5 2-9z',
  trophy: 'M7.5 4h9v5.5a4.5 4.5 0 0 1-9 0zM7.5 6H4c0 3 1 4.7 3.7 5M16.5 6H20c0 3-1 4.7-3.7 5M12 14v6M8 20h8',
  bolt: 'M13.5 3 5 13.5h6L10.5 21 19 10.5h-6z',
  bulb: 'M9 17c0-2.5-3-3.5-3-7.5a6 6 0 0 1 12 0c0 4-3 5-3 7.5zM10 20.5h4',
  cards: `${box(3, 8, 14.5, 12)}M7 4.5h11.5A2.5 2.5 0 0 1 21 7v9M7 14h6.5`,
  layers: 'm12 4 9 4.5-9 4.5-9-4.5zM3 12.5l9 4.5 9-4.5M3 16.5l9 4.5 9-4.5',
  blocks: `${box(4, 13, 7, 7, 1.5)}${box(13, 13, 7, 7, 1.5)}${box(8.5, 4, 7, 7, 1.5)}`,
  grid: [4, 13.5].map((y) => box(4, y, 6.5, 6.5, 1.5) + box(13.5, y, 6.5, 6.5, 1.5)).join(''),
  branch: `${box(9, 3.5, 6, 5, 1)}${box(3, 15.5, 6, 5, 1)}${box(15, 15.5, 6, 5, 1)}M12 8.5V12M6 15.5V12h12v3.5`,
  list: 'M9 6.5h11M9 12h11M9 17.5h11M4.5 6.5h.1M4.5 12h.1M4.5 17.5h.1',
  checklist: 'M12.5 7H20M12.5 17H20M4 7l1.8 1.8L9 5M4 17l1.8 1.8L9 15',
  keyboard: `${box(2.5, 6, 19, 12)}M6.5 10h.1M10.2 10h.1M13.8 10h.1M17.5 10h.1M8 14.3h8`,
  text: 'M3 19 8 6l5 13M4.8 14.5h6.4M21 12.5V19M21 15.8a3.1 3.1 0 1 0 0 .1',
  translate: 'M3 6h10M8 3.5V6M11 6c-.8 4-3 6.5-7 8.5M5.5 9c1 2.3 3 4 5.5 5M12.5 20.5l4.2-10 4.3 10M14 17h5.5',
  gauge: 'M5 18.5a9 9 0 1 1 14 0zM12 14l3.5-5',
  trend: 'm3.5 17 5.5-5.5 4 3.5 7.5-8M15.5 7h5v5',
  pulse: 'M3 12h4l3-7 4 14 3-7h4',

  // Reading and files
  book: 'M5 18.5v-13A2.5 2.5 0 0 1 7.5 3H19v18H7.5a2.5 2.5 0 0 1 0-5H19M9 7.5h6',
  file: SHEET,
  article: `${SHEET}M8.5 13h7M8.5 16.5H13`,
  note: 'M14 20H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h12a2 2 0 0 1 2 2v8zv-6h6M8 8.5h8M8 12h3',
  folder: 'M3.5 7a2 2 0 0 1 2-2h4l2 2.5h7a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z',
  archive: `${box(3, 4, 18, 4.5, 1)}M4.5 8.5V18a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V8.5M10 12.5h4`,
  image: `${box(3.5, 4, 17, 16)}${circle(9, 9.5, 1.5)}M4 18l5-4 3 2 4-4.5 4.5 4.5`,
  tag: 'M4 4h7.5l9 9-7.5 7.5-9-9zM8.3 8.3h.1',

  // Audio
  volume: `${SPEAKER}M15.5 9a4.3 4.3 0 0 1 0 6M18.2 6.2a8.2 8.2 0 0 1 0 11.6`,
  'volume-off': `${SPEAKER}M16 9.5l5 5M21 9.5l-5 5`,
  headphones: `M4 15v-3a8 8 0 0 1 16 0v3${box(4, 13.5, 4, 6.5, 1.5)}${box(16, 13.5, 4, 6.5, 1.5)}`,
  play: 'M7.5 5v14L19 12z',
  pause: box(6.5, 5, 3.5, 14, 1) + box(14, 5, 3.5, 14, 1),
  stop: box(6, 6, 12, 12),
  previous: 'M18.5 6v12l-9-6zM6 6v12',
  next: 'M5.5 6v12l9-6zM18 6v12',
  repeat: 'M4 11.5V10a3 3 0 0 1 3-3h13m-3-3 3 3-3 3M20 12.5V14a3 3 0 0 1-3 3H4m3-3-3 3 3 3',
  shuffle:
    'M3.5 7H6c5 0 5 10 10 10h4.5m-3-3 3 3-3 3M3.5 17H6c1.2 0 2.1-.6 2.9-1.5M13.1 8.5C13.9 7.6 14.8 7 16 7h4.5m-3-3 3 3-3 3',

  // Teaching and the classroom
  graduate: 'm12 5 9.5 4.5L12 14 2.5 9.5zM6.5 11.5V16c3 3 8 3 11 0v-4.5M21.5 9.5V15',
  task: `${box(8.5, 3, 7, 4, 1)}M8.5 5H7a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-1.5M9 14l2.2 2.2 4-4.4`,
  report: `${SHEET}M9 17.5v-2M12 17.5v-5M15 17.5V14`,
  'user-plus': `${circle(10, 8, 4)}M3 20.5c.7-3.7 3.3-5.5 7-5.5 1.3 0 2.5.2 3.5.7M18.5 14.5v6M15.5 17.5h6`,
  mail: `${box(3, 5, 18, 14)}M3.5 7.5 12 13l8.5-5.5`,
  microphone: MICROPHONE,
  'microphone-off': MICROPHONE + STRUCK,
  video: CAMERA,
  'video-off': CAMERA + STRUCK,
  camera: `M3 9a2 2 0 0 1 2-2h2.5L9 4.5h6L16.5 7H19a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z${circle(12, 13, 3.3)}`,
  screen: SCREEN,
  'screen-share': `${SCREEN}M12 13V7.5M9.5 10 12 7.5l2.5 2.5`,
  record: RING + circle(12, 12, 3.5),
  'hang-up': 'M2.5 12.5c5-5 14-5 19 0l-2 3.5-4-1.5v-2.2a12 12 0 0 0-7 0v2.2l-4 1.5z',
  pointer: 'm5 4 14.5 6.5-6.5 2.5-2.5 6.5z',
  eraser: 'M8 19.5 3.5 15l10-10 7 7-7.5 7.5zh12.5M8.5 10l7 7',

  // Assistant and the device
  sparkles:
    'M10 6c.7 4.5 2.5 6.3 7 7-4.5.7-6.3 2.5-7 7-.7-4.5-2.5-6.3-7-7 4.5-.7 6.3-2.5 7-7zM18.5 3v5M16 5.5h5',
  wand: 'M4 20 15 9M13 3v2M19 11h2M17.5 6.5l2-2M8.5 5.5l1 1M17.5 14.5l1 1',
  chat: `${BUBBLE}M8 9h8M8 12.5h5`,
  feedback: `${BUBBLE}M12 7.8v3.4M12 13.9v.1`,
  send: 'M20.5 3.5 3.5 10l7 3.5 3.5 7zl-10 10',
  attach:
    'm19.5 11.5-7.2 7.2a4.95 4.95 0 0 1-7-7l7.5-7.5a3.25 3.25 0 0 1 4.6 4.6L10 16.2a1.55 1.55 0 0 1-2.2-2.2l6.7-6.7',
  plug: 'M9 3v4.5M15 3v4.5M6 7.5h12V11a6 6 0 0 1-12 0zM12 17v4',
  code: 'm8 7.5-4.5 4.5L8 16.5M16 7.5l4.5 4.5-4.5 4.5M13.5 5l-3 14',
  server: `${box(3.5, 4, 17, 7)}${box(3.5, 13, 17, 7)}M7.5 7.5h.1M7.5 16.5h.1`,
  globe: `${RING}M3 12h18M12 3c5 5 5 13 0 18-5-5-5-13 0-18z`,
  phone: `${box(6.5, 3, 11, 18)}M11 17.5h2`,
  palette:
    'M12 3.5a8.5 8.5 0 0 0 0 17c2.8 0 .3-4.5 3.5-4.5H17c2.3 0 3.5-1.5 3.5-4A8.5 8.5 0 0 0 12 3.5zM7.7 12h.1M9.7 8h.1M14.5 8h.1',
};

/** @typedef {keyof typeof PATHS} IconName */

/**
 * A line icon in the colour of the text around it. An unknown name gives an empty icon.
 * @param {IconName | (string & {})} name
 */
export function appIcon(name) {
  const path = Object.hasOwn(PATHS, name) && html`<path d="${PATHS[/** @type {IconName} */ (name)]}" />`;
  return html`<svg class="app-icon" viewBox="0 0 24 24" aria-hidden="true">${path}</svg>`;
}
