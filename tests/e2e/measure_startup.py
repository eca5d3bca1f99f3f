#!/usr/bin/python3
"""Start-up time of Keyvista.exe builds under Wine with a layout whose one label is a
1 MB run of "%0%" (or another size): from `wine Keyvista.exe` to its window being shown,
median of several runs per build, the builds taken in turn.

  python3 tests/e2e/measure_startup.py [--build DIR] [--label-mb 1] [--runs 5] EXE [EXE ...]

--build is the folder with kvprobe.exe and kvsink.exe (default build-win); each EXE is a
Keyvista.exe to time.
"""

import argparse
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-win"))
    parser.add_argument("--label-mb", type=float, default=1.0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args()
    os.environ["KEYVISTA_BUILD_DIR"] = os.path.abspath(args.build)
    sys.path.insert(0, HERE)
    import harness
    from keyvista import CLASS, TITLE, layout, with_settings

    repeats = int(args.label_mb * 1000000 / 3)
    data = layout(300, 100, [(65, 10, 10, 40, 40, "%0%" * repeats, "A", 0, 0)])
    wine = harness.session()
    times = {exe: [] for exe in args.exes}
    try:
        for run in range(args.runs):
            for exe in args.exes:
                wine.begin_test("measure-startup")
                inst = wine.install(exe=None, layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
                shutil.copyfile(exe, inst.file("Keyvista.exe"))
                program = inst.start()
                started = time.monotonic()
                window = wine.wait_window(CLASS, TITLE, 120)
                times[exe].append(time.monotonic() - started)
                wine.close(window["hwnd"])
                program.wait(120)
                wine.end_test()
    finally:
        harness.shutdown()
    for exe, seconds in times.items():
        print("%s: median %.2f s over %d runs (%s)" % (exe, statistics.median(seconds), len(seconds),
                                                       ", ".join("%.2f" % s for s in seconds)))


if __name__ == "__main__":
    main()
