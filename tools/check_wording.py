#!/usr/bin/env python3
"""Checks that the sources state the program's rules in the program's own
terms: no comment or text of src/, app/, tests/, tools/, bench/, assets/ or
scripts/ names a document, a numbered section of one or an earlier program
as the place a rule was taken from.

Usage: check_wording.py [source-root]   (default: the repository of this script)
Prints each such line and exits 1 when there is one.
"""
import pathlib
import re
import sys

FOLDERS = ("src", "app", "tests", "tools", "bench", "assets", "scripts")

WORDING = [
    (re.compile(r"\bspec(?:s|ification|ifications|ified)?\b", re.IGNORECASE), "names a document as the rule's source"),
    (re.compile(r"\bparts?\s+\d+\.\d+", re.IGNORECASE), "names a numbered section as the rule's source"),
    (re.compile(r"\boriginal(?:'s)?\s+(?:\w+\s+)?(?:program|system|layer|implementation|application|code|version)\b",
                re.IGNORECASE), "names an earlier program as the rule's source"),
    (re.compile(r"\bin the original\b", re.IGNORECASE), "names an earlier program as the rule's source"),
]


def text_of(path):
    """The file's text, or None for a binary file."""
    data = path.read_bytes()
    if b"\0" in data:
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    this = pathlib.Path(__file__).resolve()
    problems = []
    for top in FOLDERS:
        for path in sorted((root / top).rglob("*")):
            if not path.is_file() or path.resolve() == this:
                continue
            text = text_of(path)
            if text is None:
                continue
            relative = path.relative_to(root).as_posix()
            for number, line in enumerate(text.splitlines(), 1):
                for pattern, why in WORDING:
                    if pattern.search(line):
                        problems.append(f"{relative}:{number}: {line.strip()}: {why}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} line(s) say where a rule came from instead of what it is")
        return 1
    print("Wording: every rule is stated in the program's own terms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
