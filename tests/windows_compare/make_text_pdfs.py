#!/usr/bin/env python3
"""Writes the text-layer PDFs that the Windows programs' text is compared on
with Linux's (scripts/compare-windows-text.sh), into OUTDIR:
  cmap.pdf   Japanese text in a CID font that is not embedded, with the
             predefined CMap 90ms-RKSJ-H and no ToUnicode: poppler reads it
             only with poppler-data's tables of Adobe-Japan1.
  latin.pdf  two pages of WinAnsi text in the standard Helvetica.
Usage: make_text_pdfs.py OUTDIR"""
import sys
import zlib


def write_pdf(path, objects):
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as file:
        file.write(out)


def stream(data, extra=b""):
    return b"<< " + extra + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


outdir = sys.argv[1]
lines = ["請求書", "株式会社サンプル 御中", "発行日 2024年12月10日", "合計金額 123,456円", "〜 ～ ― ‖ −"]
text = b"BT /F1 20 Tf 72 760 Td 30 TL"
for line in lines:
    text += b" <" + line.encode("cp932").hex().encode() + b"> Tj T*"
text += b" /F2 14 Tf (Invoice No. INV-2024-0815) Tj ET"
write_pdf(outdir + "/cmap.pdf", [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 6 0 R >> >>"
    b" /Contents 7 0 R >>",
    b"<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light-90ms-RKSJ-H /Encoding /90ms-RKSJ-H"
    b" /DescendantFonts [5 0 R] >>",
    b"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe)"
    b" /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 8 0 R /DW 1000 >>",
    b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    stream(zlib.compress(text), b"/Filter /FlateDecode"),
    b"<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 /FontBBox [-170 -331 1024 903] /ItalicAngle 0"
    b" /Ascent 752 /Descent -271 /CapHeight 737 /StemV 58 >>",
])

pages = [[b"Quotation Q-2024-1187", b"Date: 2024-11-28", b"Total: 130,680 JPY"],
         [b"Delivery note D-88213", b"Caf\xe9 Stra\xdfe 7, M\xfcnchen"]]
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % (4 + 2 * i)
                                                                   for i in range(len(pages))), len(pages)),
           b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"]
for index, page in enumerate(pages):
    content = b"BT /F1 16 Tf 72 760 Td 24 TL" + b"".join(b" (" + line + b") Tj T*" for line in page) + b" ET"
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >>"
                   b" /Contents %d 0 R >>" % (5 + 2 * index))
    objects.append(stream(content))
write_pdf(outdir + "/latin.pdf", objects)
