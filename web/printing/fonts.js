export const FONT_FAMILY = 'LumaquillPDF';

const REGULAR = '100 500';
const SEMIBOLD = '501 900';
const ALL = 'U+0-10FFFF';
const LATIN = 'U+20-FF, U+2018-2019';

/** The bundled fonts as one family. Where ranges overlap, the later face is used. */
export const FONT_FACES = [
  { file: 'LumaquillCJK.woff2', weight: REGULAR, unicodeRange: ALL },
  { file: 'LumaquillCJK-Semibold.woff2', weight: SEMIBOLD, unicodeRange: ALL },
  { file: 'LumaquillLatin.woff2', weight: REGULAR, unicodeRange: LATIN },
  { file: 'LumaquillLatin-Semibold.woff2', weight: SEMIBOLD, unicodeRange: LATIN },
  { file: 'LumaquillIPA.woff2', weight: REGULAR, unicodeRange: 'U+100-36F, U+1D00-1DBF, U+1E00-1EFF' },
  { file: 'LumaquillGreek.woff2', weight: REGULAR, unicodeRange: 'U+370-3FF' },
];
