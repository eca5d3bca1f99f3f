#!/usr/bin/python3
"""Runs the end-to-end tests (tests/e2e/test_*.py) under one Wine session.

  python3 tests/e2e/run.py [--build DIR] [--layouts DIR] [-k PATTERN] [MODULE ...]

--build is the folder with Keyvista.exe, kvprobe.exe and kvsink.exe (default
$KEYVISTA_BUILD_DIR, else build-win), --layouts the layouts/ folder (default
$KEYVISTA_LAYOUTS_DIR, else layouts). The last line printed is "N passed, N failed"
(", N skipped" when any); the exit code is non-zero on any failure or when no test
was found.
"""

import argparse
import os
import signal
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


class CountingResult(unittest.TextTestResult):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.passed = 0

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += 1

    def addExpectedFailure(self, test, err):
        super().addExpectedFailure(test, err)
        self.passed += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.environ.get("KEYVISTA_BUILD_DIR", os.path.join(REPO, "build-win")))
    parser.add_argument("--layouts", default=os.environ.get("KEYVISTA_LAYOUTS_DIR", os.path.join(REPO, "layouts")))
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only tests whose name contains this (repeatable)")
    parser.add_argument("modules", nargs="*", help="test modules (test_x or test_x.py); default all")
    args = parser.parse_args()

    # The harness reads its paths from the environment, so tests need no arguments.
    os.environ["KEYVISTA_BUILD_DIR"] = os.path.abspath(args.build)
    os.environ["KEYVISTA_LAYOUTS_DIR"] = os.path.abspath(args.layouts)
    sys.path.insert(0, HERE)
    import harness

    # A stop from outside still takes Xvfb and the wineserver down. unittest records
    # SystemExit as a test error and goes on, but lets KeyboardInterrupt through.
    def on_term(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, on_term)

    loader = unittest.TestLoader()
    if args.patterns:
        loader.testNamePatterns = ["*%s*" % p for p in args.patterns]
    if args.modules:
        names = [os.path.splitext(os.path.basename(m))[0] for m in args.modules]
        suite = loader.loadTestsFromNames(names)
    else:
        suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)

    runner = unittest.TextTestRunner(stream=sys.stdout, verbosity=2, resultclass=CountingResult)
    try:
        result = runner.run(suite)
    except KeyboardInterrupt:
        print("interrupted")
        return 130
    finally:
        harness.shutdown()
    sys.stdout.flush()
    sys.stderr.flush()

    # Errors in class or module set-up are not tests run, so count outcomes, not runs.
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    skipped = len(result.skipped)
    summary = "%d passed, %d failed" % (result.passed, failed)
    if skipped:
        summary += ", %d skipped" % skipped
    print(summary)
    return 1 if failed or result.passed + skipped == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
