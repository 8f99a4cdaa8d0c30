#!/usr/bin/env python3
"""Checks that every folder of src/ and app/ includes only headers of its own
layer and the layers below it.

Usage: check_layers.py [source-root]   (default: the repository of this script)
Prints each upward include and exits 1 when there is one.
"""
import pathlib
import re
import sys

# Folders by layer, lowest first, in the order CMake builds them; a folder
# may include its own layer and the ones before it. The MIDI port sits below
# the model because the model auditions notes and chords through it. The
# service interfaces are the shell's face to the layers below it; the forms
# of playback draw with the views' buttons and edit on their motive canvas.
LAYERS = [
    ["src/platform", "src/platform/midi", "src/platform/gui"],
    ["src/midiport"],
    ["src/model"],
    ["src/engine"],
    ["src/playback"],
    ["src/services"],
    ["src/variantmodels"],
    ["src/views"],
    ["src/forms"],
    ["src/chooser"],
    ["src/shell"],
    ["src/help"],
    ["src/selftest"],
    ["app"],
]

# Folders that use the standard library and src/platform only: no Qt, and no
# header that brings Qt along.
QT_FREE = {"src/platform", "src/platform/midi", "src/midiport", "src/model", "src/engine", "src/playback",
           "src/variantmodels"}
# Headers of folders that use Qt which are themselves free of it.
QT_FREE_HEADERS = {"src/platform/gui/shiftstate.h", "src/services/services.h", "src/services/variantassistant.h"}

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rank_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def folder_of_header(header, known):
    """The known folder that holds the header (given from src/), or None."""
    path = "src/" + header
    folder = str(pathlib.PurePosixPath(path).parent)
    return folder if folder in known else None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    known = {folder for folders in LAYERS for folder in folders}
    problems = []
    for top in ("src", "app"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            folder = str(pathlib.PurePosixPath(relative).parent)
            rank = rank_of(folder)
            if rank is None:
                problems.append(f"{relative}: the folder {folder} has no layer in {pathlib.Path(__file__).name}")
                continue
            qt_free = folder in QT_FREE or relative in QT_FREE_HEADERS
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, header = match.groups()
                where = f"{relative}:{number}: {line.strip()}"
                if bracket == "<":
                    if qt_free and header.startswith("Q"):
                        problems.append(f"{where}: Qt in a file that stays free of Qt")
                    continue
                target = folder_of_header(header, known)
                if target is None:
                    # A header of the folder itself, named without its folder.
                    if (path.parent / header).is_file():
                        if qt_free and f"{folder}/{header}" not in QT_FREE_HEADERS and folder not in QT_FREE:
                            problems.append(f"{where}: a header with Qt in a file that stays free of Qt")
                        continue
                    problems.append(f"{where}: a header outside the layered folders")
                    continue
                if qt_free and target not in QT_FREE and "src/" + header not in QT_FREE_HEADERS:
                    problems.append(f"{where}: a header with Qt in a file that stays free of Qt")
                    continue
                if rank_of(target) > rank:
                    problems.append(f"{where}: {target} is above {folder}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("Layers: every include goes to its own layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
