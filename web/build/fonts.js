/** @import { Site } from './site.js' */

const CHINESE = 'node_modules/@fontsource/noto-sans-sc';
const LATIN = 'node_modules/@fontsource/noto-sans';

/** Served name to source. web/ui/styles/fonts.css declares the faces. */
const FONT_FILES = {
  'LumaquillCJK.woff2': `${CHINESE}/files/noto-sans-sc-chinese-simplified-400-normal.woff2`,
  'LumaquillCJK-Semibold.woff2': `${CHINESE}/files/noto-sans-sc-chinese-simplified-600-normal.woff2`,
  'LumaquillLatin.woff2': `${LATIN}/files/noto-sans-latin-400-normal.woff2`,
  'LumaquillLatin-Semibold.woff2': `${LATIN}/files/noto-sans-latin-600-normal.woff2`,
  'LumaquillIPA.woff2': `${LATIN}/files/noto-sans-latin-ext-400-normal.woff2`,
  'LumaquillGreek.woff2': `${LATIN}/files/noto-sans-greek-400-normal.woff2`,
  'OFL.txt': `${CHINESE}/LICENSE`,
  'OFL-NotoSans.txt': `${LATIN}/LICENSE`,
};

const README = `# Fonts

The LumaquillCJK files are Noto Sans SC (OFL.txt). The other files are Noto Sans (OFL-NotoSans.txt).
They are the Fontsource packages' subsets, unchanged but for their file names, under the SIL Open Font License 1.1.
`;

/** @param {Site} site */
export async function addFonts(site) {
  site.add('fonts/README.md', README);
  await Promise.all(Object.entries(FONT_FILES).map(([name, source]) => site.copy(`fonts/${name}`, source)));
}
