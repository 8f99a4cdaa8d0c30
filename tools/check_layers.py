#!/usr/bin/env python3
"""Checks that every folder of src/ and app/ includes only headers of its own
layer and the layers below it.

Usage: check_layers.py [source-root]   (default: the repository of this script)
Prints each upward include and exits 1 when there is one.
"""
import pathlib
import re
import sys

# Folders by layer, lowest first; a folder may include its own layer and the
# ones before it. The MIDI port sits below the model because the model
# auditions notes and chords through it.
LAYERS = [
    ["src/platform", "src/platform/gui"],
    ["src/playback/port"],
    ["src/model"],
    ["src/engine"],
    ["src/playback"],
    ["src/chooser/models"],
    ["src/views"],
    ["src/chooser"],
    ["src/shell"],
    ["src/help"],
    ["src/selftest"],
    ["app"],
]

# The forms of playback (the MIDI device chooser and the instrument-set
# forms) belong to the playback layer.
FOLDER_LAYER_ALIASES = {"src/playback/forms": "src/playback"}

# Upward includes the design needs, by including folder.
EXCEPTIONS = {
    # The instrument-set forms draw with the views' owner-drawn buttons and
    # their glyphs, edit their test motive on the views' motive editor, and
    # reach the main window through its service interfaces.
    "src/playback/forms": {"src/views/buttons.h", "src/views/glyphdrawing.h", "src/views/umotivecanvas.h",
                           "src/shell/services.h"},
    # Views (and the chooser) reach the main window only through its service
    # interfaces.
    "src/views": {"src/shell/services.h"},
    "src/chooser": {"src/shell/services.h"},
    "src/chooser/models": {"src/shell/services.h"},
}

# The service interfaces are the shell's face to the layers below it, so they
# themselves depend on nothing above the model.
SERVICES = "src/shell/services.h"
SERVICES_LIMIT = "src/model"

# Folders that use the standard library and src/platform only: no Qt, and not
# the Qt half of the platform.
QT_FREE = {"src/platform", "src/playback/port", "src/model", "src/engine", "src/playback"}

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rank_of(folder):
    folder = FOLDER_LAYER_ALIASES.get(folder, folder)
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
    known = {folder for folders in LAYERS for folder in folders} | set(FOLDER_LAYER_ALIASES)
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
            limit = rank_of(SERVICES_LIMIT) if relative == SERVICES else rank
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, header = match.groups()
                where = f"{relative}:{number}: {line.strip()}"
                if bracket == "<":
                    if folder in QT_FREE and header.startswith("Q"):
                        problems.append(f"{where}: Qt in a folder that stays free of Qt")
                    continue
                target = folder_of_header(header, known)
                if target is None:
                    # A header of the folder itself, named without its folder.
                    if (path.parent / header).is_file():
                        continue
                    problems.append(f"{where}: a header outside the layered folders")
                    continue
                if folder in QT_FREE and target == "src/platform/gui":
                    problems.append(f"{where}: Qt in a folder that stays free of Qt")
                    continue
                if rank_of(target) <= limit:
                    continue
                if "src/" + header in EXCEPTIONS.get(folder, set()) and relative != SERVICES:
                    continue
                below = SERVICES_LIMIT if relative == SERVICES else folder
                problems.append(f"{where}: {target} is above {below}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("Layers: every include goes to its own layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
