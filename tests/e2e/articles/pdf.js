// Writes small but real PDF files. The Chinese font is not embedded, so reading it takes the character maps.

const FONTS = `/Font <<
  /Latin << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>
  /Han << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [<<
    /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light
    /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >>
    /FontDescriptor << /Type /FontDescriptor /FontName /STSong-Light /Flags 6 >>
  >>] >>
>>`;
const DIGEST = `<${'ab'.repeat(32)}>`;
const ENCRYPTION = `/ID [<01> <01>] /Encrypt << /Filter /Standard /V 1 /R 2 /P -4 /O ${DIGEST} /U ${DIGEST} >>`;

/**
 * @param {string[][]} pages the lines of each
 * @param {{ encrypted?: boolean }} [options] with a password that nobody knows
 */
export function pdfOf(pages, { encrypted = false } = {}) {
  const kids = pages.map((_, index) => `${3 + 2 * index} 0 R`).join(' ');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Count ${pages.length} /Kids [${kids}] /MediaBox [0 0 595 842] /Resources << ${FONTS} >> >>`,
    ...pages.flatMap((lines, index) => {
      const stream = `BT 14 TL 40 800 Td ${lines.map(showLine).join(' T* ')} ET`;
      return [
        `<< /Type /Page /Parent 2 0 R /Contents ${4 + 2 * index} 0 R >>`,
        `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
      ];
    }),
  ];

  let body = '%PDF-1.4\n';
  let table = `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  objects.forEach((object, index) => {
    table += `${String(body.length).padStart(10, '0')} 00000 n \n`;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const trailer = `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R ${encrypted ? ENCRYPTION : ''} >>`;
  return `${body}${table}${trailer}\nstartxref\n${body.length}\n%%EOF\n`;
}

function showLine(line) {
  if (!/\p{Script=Han}/u.test(line)) return `/Latin 10 Tf (${line}) Tj`;
  return `/Han 10 Tf <${Buffer.from(line, 'utf16le').swap16().toString('hex')}> Tj`;
}
