"""The fixture's window search, over a stand-in for xdotool that answers
each call as a script says: a search that failed or hung is run again, and
only a search that ran tells that no window matches."""
import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import SessionError, search_windows  # noqa: E402

# What the stand-in does at one call: xdotool's own answers and failures.
ANSWERS = {
    "found": "echo 4194305; echo 4194310; exit 0",
    "no match": "exit 1",
    "vanished window": "echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2; exit 1",
    "no display": "echo 'Error: Can'\"'\"'t open display: :99' >&2; exit 1",
    "hung": "exec sleep 5",
}

# The stand-in: takes the first line of the script, says it, and leaves the
# rest for the next call; it counts its calls.
STAND_IN = """#!/bin/sh
folder=$(dirname "$0")
echo call >>"$folder/calls"
answer=$(head -n 1 "$folder/script")
tail -n +2 "$folder/script" >"$folder/rest" && mv "$folder/rest" "$folder/script"
case "$answer" in
{cases}
esac
"""


class SearchTest(unittest.TestCase):
    def search(self, script, retry_for=30):
        """The search over the stand-in answering as scripted: (its windows
        or the error it raised, how many calls it took)."""
        with tempfile.TemporaryDirectory() as folder:
            cases = "\n".join(f'"{name}") {answer} ;;' for name, answer in ANSWERS.items())
            tool = os.path.join(folder, "xdotool")
            with open(tool, "w") as file:
                file.write(STAND_IN.format(cases=cases))
            os.chmod(tool, stat.S_IRWXU)
            with open(os.path.join(folder, "script"), "w") as file:
                file.write("".join(line + "\n" for line in script))
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])
            try:
                result = search_windows(env, "--onlyvisible", "--name", ".*", call_timeout=0.5, retry_for=retry_for)
            except SessionError as error:
                result = error
            with open(os.path.join(folder, "calls")) as file:
                return result, len(file.readlines())

    def test_a_failed_search_is_run_again_and_a_search_that_ran_is_the_answer(self):
        cases = [
            dict(script=["found"], windows=[4194305, 4194310], calls=1),
            dict(script=["no match"], windows=[], calls=1),
            dict(script=["vanished window", "found"], windows=[4194305, 4194310], calls=2),
            dict(script=["vanished window", "no display", "no match"], windows=[], calls=3),
            dict(script=["hung", "found"], windows=[4194305, 4194310], calls=2),
        ]
        for case in cases:
            with self.subTest(script=case["script"]):
                self.assertEqual(self.search(case["script"]), (case["windows"], case["calls"]))

    def test_a_search_that_keeps_failing_is_an_error_not_an_empty_screen(self):
        result, calls = self.search(["vanished window"] * 200, retry_for=0.5)
        self.assertIsInstance(result, SessionError)
        self.assertIn("BadWindow", str(result))
        self.assertGreater(calls, 1)


if __name__ == "__main__":
    unittest.main()
