/** @typedef {{ bytes: Uint8Array<ArrayBuffer>, width: number, height: number }} PageImage A JPEG. */

// A4 with 12 mm margins, in points.
const PAGE_WIDTH = 595.28;
const PAGE_HEIGHT = 841.89;
const MARGIN = 34.015;
const IMAGE_WIDTH = 527.25;
const MAX_IMAGE_HEIGHT = 773.85;

const FIRST_PAGE_ID = 3;
const OBJECTS_PER_PAGE = 3;

/**
 * A PDF 1.4 file with one picture on each page.
 * @param {PageImage[]} images
 */
export function pdfFile(images) {
  const pageIds = images.map((_, index) => FIRST_PAGE_ID + OBJECTS_PER_PAGE * index);
  const objects = [
    ['<< /Type /Catalog /Pages 2 0 R >>'],
    [`<< /Type /Pages /Count ${images.length} /Kids [${pageIds.map((id) => `${id} 0 R`).join(' ')}] >>`],
    ...images.flatMap((image, index) => [
      pageObject(pageIds[index]),
      contentObject(image),
      imageObject(image),
    ]),
  ];

  /** @type {(string | PageImage['bytes'])[]} All text is ASCII, so its length is its size in bytes. */
  const parts = [];
  let size = 0;
  /** @param {typeof parts} more */
  const append = (...more) =>
    more.forEach((part) => {
      parts.push(part);
      size += part.length;
    });

  append('%PDF-1.4\n');
  const offsets = objects.map((body, index) => {
    const offset = size;
    append(`${index + 1} 0 obj\n`, ...body, '\nendobj\n');
    return offset;
  });
  append(crossReferences(offsets, size));
  return new Blob(parts, { type: 'application/pdf' });
}

/** @param {number} id */
function pageObject(id) {
  return [
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${PAGE_WIDTH} ${PAGE_HEIGHT}] `,
    `/Resources << /XObject << /Im0 ${id + 2} 0 R >> >> /Contents ${id + 1} 0 R >>`,
  ];
}

/** @param {PageImage} image */
function contentObject(image) {
  const height = Math.min(MAX_IMAGE_HEIGHT, (IMAGE_WIDTH * image.height) / image.width);
  const commands = `q ${IMAGE_WIDTH} 0 0 ${height} ${MARGIN} ${PAGE_HEIGHT - MARGIN - height} cm /Im0 Do Q\n`;
  return [`<< /Length ${commands.length} >>\nstream\n${commands}endstream`];
}

/** @param {PageImage} image */
function imageObject({ bytes, width, height }) {
  return [
    `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB `,
    `/BitsPerComponent 8 /Filter /DCTDecode /Length ${bytes.length} >>\nstream\n`,
    bytes,
    '\nendstream',
  ];
}

/**
 * @param {number[]} offsets of the objects
 * @param {number} start where this table begins
 */
function crossReferences(offsets, start) {
  const count = offsets.length + 1;
  return [
    `xref\n0 ${count}\n0000000000 65535 f \n`,
    ...offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`),
    `trailer\n<< /Size ${count} /Root 1 0 R >>\nstartxref\n${start}\n%%EOF\n`,
  ].join('');
}
