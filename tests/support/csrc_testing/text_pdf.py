# SPDX-License-Identifier: MIT
"""A PDF of one page that holds a text, line by line, as a decision's attachment does.

No glyph is embedded: the text is shown in a Type0 font (Identity-H, a CIDFontType2
descendant without a font file) whose codes are the characters' code points, and its
ToUnicode CMap maps each code back, so that a text extractor reads the text as Unicode
while a viewer would draw blank boxes. Characters outside the Basic Multilingual Plane
are not written.

    from csrc_testing.text_pdf import text_pdf
    Path("决定书.pdf").write_bytes(text_pdf("行政处罚决定书\\n当事人：…"))
"""

from __future__ import annotations

FONT_SIZE = 10
LINE_HEIGHT = 16
MARGIN = 50


def _code(character: str) -> str:
    point = ord(character)
    if point > 0xFFFF:
        raise ValueError(f"U+{point:X} is outside the Basic Multilingual Plane")
    return f"{point:04X}"


def _to_unicode(characters: list[str]) -> bytes:
    lines = ["/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
             "/CMapName /Adobe-Identity-UCS def", "/CMapType 2 def",
             "1 begincodespacerange", "<0000> <FFFF>", "endcodespacerange"]
    for start in range(0, len(characters), 100):
        block = characters[start:start + 100]
        lines.append(f"{len(block)} beginbfchar")
        lines += [f"<{_code(c)}> <{_code(c)}>" for c in block]
        lines.append("endbfchar")
    lines += ["endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"]
    return "\n".join(lines).encode("ascii")


def _stream(data: bytes) -> bytes:
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def text_pdf(text: str) -> bytes:
    """The PDF's bytes: `text` on one page, each of its lines a line of the page."""
    lines = text.splitlines() or [""]
    width = MARGIN * 2 + FONT_SIZE * max(len(line) for line in lines)
    height = MARGIN * 2 + LINE_HEIGHT * len(lines)
    shown = [b"BT", b"/F1 %d Tf" % FONT_SIZE, b"%d TL" % LINE_HEIGHT,
             b"%d %d Td" % (MARGIN, height - MARGIN - FONT_SIZE)]
    for line in lines:
        shown.append(b"<" + "".join(_code(c) for c in line).encode("ascii") + b"> Tj T*")
    shown.append(b"ET")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources << /Font << /F1 5 0 R >> >> "
        b"/Contents 4 0 R >>" % (width, height),
        _stream(b"\n".join(shown)),
        b"<< /Type /Font /Subtype /Type0 /BaseFont /Decision /Encoding /Identity-H "
        b"/DescendantFonts [6 0 R] /ToUnicode 8 0 R >>",
        b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Decision "
        b"/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
        b"/FontDescriptor 7 0 R /DW 1000 /CIDToGIDMap /Identity >>",
        b"<< /Type /FontDescriptor /FontName /Decision /Flags 4 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
        b"/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>",
        _stream(_to_unicode(sorted(set(text) - {"\n", "\r"}))),
    ]
    written = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(written))
        written += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    table = len(written)
    written += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    written += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    written += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)
    return bytes(written)
