#!/usr/bin/env python3
"""The layer check over small made-up trees: each row adds one include to an
otherwise clean tree and names the complaint it must draw, or none."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent.parent / "tools" / "check_layers.py"

# A clean tree: one file in every layered folder.
CLEAN = {
    "src/platform/random.h": "#include <cstdint>\n",
    "src/platform/midi/output.h": '#include "platform/random.h"\n',
    "src/platform/gui/canvas.h": "#include <QImage>\n",
    "src/platform/gui/shiftstate.h": "",
    "src/midiport/player.h": '#include "platform/midi/output.h"\n',
    "src/model/notes.h": '#include "midiport/player.h"\n',
    "src/engine/scheme.h": '#include "model/notes.h"\n',
    "src/playback/timer.h": '#include "engine/scheme.h"\n',
    "src/services/variantassistant.h": "#include <cstdint>\n",
    "src/services/services.h": '#include "platform/gui/shiftstate.h"\n#include "services/variantassistant.h"\n',
    "src/services/panelmessages.h": "#include <QEvent>\n",
    "src/variantmodels/variantmodel.h": '#include "model/notes.h"\n#include "services/variantassistant.h"\n',
    "src/views/buttons.h": '#include "services/services.h"\n#include "services/panelmessages.h"\n',
    "src/forms/listbox.h": '#include "views/buttons.h"\n',
    "src/chooser/variantview.h": '#include "forms/listbox.h"\n',
    "src/shell/mainwindow.h": '#include "chooser/variantview.h"\n',
    "src/help/helpform.h": '#include "shell/mainwindow.h"\n',
    "src/selftest/selftests.h": '#include "help/helpform.h"\n',
    "app/main.cpp": '#include "selftest/selftests.h"\n',
}

ROWS = [
    ("the clean tree", None, None, None),
    ("the model asks for Qt", "src/model/notes.h", "#include <QString>", "Qt in a file that stays free of Qt"),
    ("the chooser's models take the panel messages", "src/variantmodels/variantmodel.h",
     '#include "services/panelmessages.h"', "a header with Qt in a file that stays free of Qt"),
    ("the service interfaces bring Qt along", "src/services/services.h", "#include <QWidget>",
     "Qt in a file that stays free of Qt"),
    ("the service interfaces reach up to the views", "src/services/services.h", '#include "views/buttons.h"',
     "a header with Qt in a file that stays free of Qt"),
    ("the panel messages reach up to the views", "src/services/panelmessages.h", '#include "views/buttons.h"',
     "src/views is above src/services"),
    ("the views reach the shell", "src/views/buttons.h", '#include "shell/mainwindow.h"',
     "src/shell is above src/views"),
    ("the playback forms reach the chooser", "src/forms/listbox.h", '#include "chooser/variantview.h"',
     "src/chooser is above src/forms"),
    ("the engine draws", "src/engine/scheme.h", '#include "platform/gui/canvas.h"',
     "a header with Qt in a file that stays free of Qt"),
    ("a folder without a layer", "src/extra/thing.h", "", "has no layer"),
]


def run(name, file, line, complaint):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        tree = dict(CLEAN)
        if file is not None:
            tree[file] = tree.get(file, "") + line + "\n"
        for path, text in tree.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        if complaint is None:
            ok = result.returncode == 0
        else:
            ok = result.returncode == 1 and complaint in result.stdout and result.stdout.count("\n") == 2
        if not ok:
            print(f"FAILED: {name}: exit {result.returncode}\n{result.stdout}{result.stderr}")
        return ok


def main():
    failures = [row[0] for row in ROWS if not run(*row)]
    print(f"{len(ROWS) - len(failures)} of {len(ROWS)} rows as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
