#!/usr/bin/env python3
"""Writes the page's fonts into the folder given: the faces the desktop draws the games in, from
Debian's fonts-dejavu-core and fonts-dejavu-extra, cut down to the characters of Western European
text (the games write only digits and a few words) and packed as WOFF2, with the fonts' licence."""

import pathlib
import shutil
import sys

from fontTools import subset

DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu")
FACES = {
    # The labels and the button: DejaVu Sans SemiCondensed, as the desktop substitutes it.
    "DejaVuSansCondensed": DEJAVU / "DejaVuSansCondensed.ttf",  # fonts-dejavu-extra
    # The captions and the page's own text.
    "DejaVuSans": DEJAVU / "DejaVuSans.ttf",  # fonts-dejavu-core
}
LICENCE = pathlib.Path("/usr/share/doc/fonts-dejavu-core/copyright")
# Basic Latin, Latin-1, and the dashes, signs and marks the page writes.
UNICODES = "U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2026,U+2212,U+25A1"


def main(out: pathlib.Path) -> int:
    out.mkdir(parents=True, exist_ok=True)
    for name, source in FACES.items():
        if not source.exists():
            print(f"make_fonts: {source} is missing (install fonts-dejavu-core and "
                  "fonts-dejavu-extra)", file=sys.stderr)
            return 1
        # Hinting is kept: at these small sizes it is what makes the text as crisp as the desktop's.
        subset.main([str(source), f"--unicodes={UNICODES}", "--flavor=woff2", "--hinting",
                     "--layout-features=*", f"--output-file={out / (name + '.woff2')}"])
    shutil.copyfile(LICENCE, out / "LICENSE-DejaVu.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
