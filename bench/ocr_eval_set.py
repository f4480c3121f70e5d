"""The recognition row's evaluation set, made from documents this project
did not draw (bench/make_ocr_eval_set.sh fetches them): pages of Japanese
manuals rendered as scans, with their text layer as the truth, and
Tesseract's test scans with their ground truth.

    python3 ocr_eval_set.py SOURCES OUT

Everything is decided by fixed rules and seeds: the same sources give the
same set.
"""
import os
import random
import subprocess
import sys
import unicodedata

import img2pdf
import numpy
from PIL import Image, ImageFilter

# (document, most pages taken): manuals of running Japanese text, a few
# with English lines, tables, links, dates.
DOCUMENTS = [
    ("usr/share/doc/texlive-doc/latex/lshort-japanese/jlshort.pdf", 5),
    ("usr/share/doc/texlive-doc/latex/jlreq/jlreq-ja.pdf", 3),
    ("usr/share/doc/texlive-doc/latex/bxjaholiday/bxjaholiday-ja.pdf", 1),
    ("usr/share/doc/texlive-doc/latex/bxwareki/bxwareki.pdf", 1),
    ("usr/share/doc/texlive-doc/generic/babel-japanese/japanese.pdf", 2),
    ("usr/share/doc/texlive-doc/latex/gentombow/gentombow-ja.pdf", 2),
    ("usr/share/doc/texlive-doc/latex/pbibtex-manual/jbtxdoc.pdf", 2),
    ("usr/share/doc/texlive-doc/latex/bxjscls/bxjscls-manual.pdf", 3),
    ("usr/share/doc/texlive-doc/latex/endnotesj/endnotesj-ja.pdf", 1),
    ("usr/share/doc/debian-edu-doc-ja/debian-edu-bookworm-manual.pdf", 4),
]

# How an upright page is stored: (name, x dpi, y dpi, storage, skew degrees,
# noise and blur). Storage: jpeg (gray DCT), flate (one bit, dithered as a
# scanner's text/photo mode does), g4 (one bit, CCITT group 4, a threshold).
VARIANTS = [
    ("300-gray-jpeg", 300, 300, "jpeg", 0.0, False),
    ("300-bit-flate", 300, 300, "flate", 0.0, False),
    ("200-gray-jpeg", 200, 200, "jpeg", 0.0, False),
    ("400-bit-g4", 400, 400, "g4", 0.0, False),
    ("fax-fine-g4", 204, 196, "g4", 0.0, False),
    ("fax-standard-g4", 204, 98, "g4", 0.0, False),
    ("300-gray-jpeg-skew1.5-noisy", 300, 300, "jpeg", 1.5, True),
    ("300-bit-g4-skew-0.8-noisy", 300, 300, "g4", -0.8, True),
    ("400-gray-jpeg-skew0.5", 400, 400, "jpeg", 0.5, False),
    ("300-bit-flate-skew2-noisy", 300, 300, "flate", 2.0, True),
]
TURNS = [90, 180, 270]

# Tesseract's test scans with a ground truth beside them: (image, truth,
# half, turned copies shipped beside it).
TESSERACT_SCANS = [
    ("phototest.tif", "phototest.txt", "held-out",
     [("phototest-rotated-R.png", 90), ("phototest-rotated-180.png", 180), ("phototest-rotated-L.png", 270)]),
    ("8087_054.3B.tif", "8087_054.3B.txt", "held-out", []),
    ("eurotext.tif", "eurotext.txt", "tuning", []),
    ("8071_093.3B.tif", "8071_093.3B.txt", "tuning", []),
]


def normalised(text):
    return "".join(unicodedata.normalize("NFKC", text).split())


def page_text(pdf, page):
    return subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", "-f", str(page), "-l", str(page), pdf, "-"],
                          check=True, capture_output=True).stdout.decode("utf-8", "replace")


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    return int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))


def wide_share(text):
    return sum(ord(c) > 0x3000 for c in text) / max(1, len(text))


def chosen_pages(pdf, most):
    """Pages of running text (400 to 2500 characters, at least a third of
    them Japanese), then `most` of them spread evenly over the document."""
    fit = []
    for page in range(1, page_count(pdf) + 1):
        text = normalised(page_text(pdf, page))
        if 400 <= len(text) <= 2500 and wide_share(text) >= 0.33:
            fit.append(page)
    if len(fit) <= most:
        return fit
    return [fit[(2 * i + 1) * len(fit) // (2 * most)] for i in range(most)]


def render(pdf, page, xdpi, ydpi, stem):
    subprocess.run(["pdftoppm", "-q", "-gray", "-png", "-rx", str(xdpi), "-ry", str(ydpi), "-f", str(page),
                    "-l", str(page), "-singlefile", pdf, stem], check=True)
    image = Image.open(stem + ".png").convert("L")
    os.remove(stem + ".png")
    return image


def scanned(image, skew, noisy, seed):
    """What a scanner adds: a slight turn, then sensor noise, specks and a
    little blur."""
    if skew:
        image = image.rotate(skew, resample=Image.BICUBIC, expand=False, fillcolor=255)
    if noisy:
        rng = numpy.random.default_rng(seed)
        pixels = numpy.asarray(image, dtype=numpy.float32)
        pixels = pixels + rng.normal(0, 10, pixels.shape)
        specks = rng.random(pixels.shape) < 0.0003
        pixels[specks] = 0
        image = Image.fromarray(numpy.clip(pixels, 0, 255).astype(numpy.uint8)).filter(ImageFilter.GaussianBlur(0.6))
    return image


def store(image, storage, xdpi, ydpi, stem):
    """The image as the scanner stores it, and that file wrapped alone in a
    PDF page (img2pdf keeps JPEG and G4 data as they are)."""
    if storage == "jpeg":
        path = stem + ".jpg"
        image.save(path, quality=75, dpi=(xdpi, ydpi))
    elif storage == "flate":
        path = stem + ".png"
        image.convert("1").save(path, dpi=(xdpi, ydpi))  # Floyd-Steinberg dithering
    else:
        path = stem + ".tif"
        image.point(lambda v: 255 if v >= 150 else 0).convert("1", dither=Image.NONE).save(
            path, compression="group4", dpi=(xdpi, ydpi))
    with open(stem + ".pdf", "wb") as pdf:
        pdf.write(img2pdf.convert(path))
    return path


def turned(image, degrees):
    """The page fed to the scanner turned clockwise by `degrees`: the same
    pixels turned before they are stored, so that the turned page differs
    from its upright version by its orientation alone."""
    # PIL turns counter-clockwise.
    return image.transpose({90: Image.ROTATE_270, 180: Image.ROTATE_180, 270: Image.ROTATE_90}[degrees])


def main():
    sources, out = sys.argv[1], sys.argv[2]
    pages_dir = os.path.join(out, "pages")
    os.makedirs(pages_dir, exist_ok=True)
    rows = []

    def add(page_id, half, kind, upright, variant, image, truth_text):
        with open(os.path.join(pages_dir, page_id + ".truth.txt"), "w", encoding="utf-8") as f:
            f.write(truth_text)
        rows.append((page_id, half, kind, upright, variant, "pages/" + page_id + ".pdf",
                     "pages/" + os.path.basename(image), "pages/" + page_id + ".truth.txt"))

    index = 0
    for document, most in DOCUMENTS:
        pdf = os.path.join(sources, "tree", document)
        name = os.path.splitext(os.path.basename(document))[0]
        for page in chosen_pages(pdf, most):
            # Pairs of pages side by side share their variant, one in each
            # half, so that both halves hold every variant.
            half = "tuning" if index % 2 == 0 else "held-out"
            variant = VARIANTS[(index // 2) % len(VARIANTS)]
            vname, xdpi, ydpi, storage, skew, noisy = variant
            truth_text = page_text(pdf, page)
            page_id = f"{name}-p{page:03d}"
            stem = os.path.join(pages_dir, page_id)
            image = scanned(render(pdf, page, xdpi, ydpi, stem), skew, noisy, seed=index)
            path = store(image, storage, xdpi, ydpi, stem)
            add(page_id, half, "upright", page_id, vname, path, truth_text)
            degrees = TURNS[index % len(TURNS)]
            turned_id = f"{page_id}-turned{degrees}"
            sideways = degrees != 180
            path = store(turned(image, degrees), storage, ydpi if sideways else xdpi, xdpi if sideways else ydpi,
                         os.path.join(pages_dir, turned_id))
            add(turned_id, half, "turned", page_id, f"{vname}-turned{degrees}", path, truth_text)
            index += 1

    testing = os.path.join(sources, "tesseract-test", "testing")
    for image_name, truth_name, half, turned_copies in TESSERACT_SCANS:
        with open(os.path.join(testing, truth_name), encoding="utf-8", errors="replace") as f:
            truth_text = f.read()
        page_id = "tesseract-" + os.path.splitext(image_name)[0]
        for name, degrees in [(image_name, 0)] + turned_copies:
            this_id = page_id if degrees == 0 else f"{page_id}-turned{degrees}"
            source = os.path.join(testing, name)
            extension = os.path.splitext(name)[1]
            image = os.path.join(pages_dir, this_id + extension)
            with open(source, "rb") as f, open(image, "wb") as g:
                g.write(f.read())
            with open(os.path.join(pages_dir, this_id + ".pdf"), "wb") as pdf:
                # Tesseract's scans carry no resolution, or a wrong one: 300.
                pdf.write(img2pdf.convert(image, layout_fun=img2pdf.default_layout_fun
                                          if Image.open(image).info.get("dpi", (0, 0))[0] >= 100
                                          else img2pdf.get_fixed_dpi_layout_fun((300, 300))))
            add(this_id, half, "upright" if degrees == 0 else f"turned", page_id,
                "tesseract-scan" if degrees == 0 else f"tesseract-scan-turned{degrees}", image, truth_text)

    with open(os.path.join(out, "pages.tsv"), "w", encoding="utf-8") as f:
        f.write("id\thalf\tkind\tupright\tvariant\tpdf\timage\ttruth\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
