#!/usr/bin/python3
"""Figures for tests/e2e/MEASURED.md: key-to-lit latency and idle CPU of the real exe
under Wine, and the medians of the native benchmarks. Not part of the test run.

  python3 tests/e2e/measure.py [--presses N] [--idle SECONDS] [--no-bench] [--csmt-off]

--csmt-off runs in a fresh private prefix with Wine's Direct3D command-stream thread
turned off (HKCU\\Software\\Wine\\Direct3D csmt=0), to tell Wine's share of the CPU
from the program's; the cached prefix of the tests is never changed.

Uses the harness's own Xvfb display and Wine prefix (tests/e2e/harness.py) and the
builds in build-win (Keyvista.exe, kvprobe.exe, kvsink.exe) and build-bench.
"""

import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
os.environ.setdefault("KEYVISTA_BUILD_DIR", os.path.join(REPO, "build-win"))
os.environ.setdefault("KEYVISTA_LAYOUTS_DIR", os.path.join(REPO, "layouts"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from keyvista import CLASS, TITLE, layout, with_settings  # noqa: E402

LOOSE = 0x646464  # 100, 100, 100 as a 24-bit X pixel
HELD = 0xFFFFFF


def wait_pixel(x, point, value, timeout):
    """Polls one pixel until it has value; returns (time it was seen, number of reads)."""
    deadline = time.perf_counter() + timeout
    reads = 0
    while True:
        reads += 1
        if x.pixel(*point) == value:
            return time.perf_counter(), reads
        if time.perf_counter() > deadline:
            raise harness.HarnessError("pixel %r never became %06x" % (point, value))


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def start(wine, layouts, settings):
    inst = wine.install(layouts=layouts, settings=settings)
    program = inst.start()
    window = wine.wait_window(CLASS, TITLE, 15)
    return inst, program, window


def measure_latency(wine, presses):
    key = (65, 10, 10, 80, 80, "%0%", "%0%", 0, 0)
    inst, program, window = start(wine, {"us_intl.kb": layout(200, 120, [key])}, with_settings(x=0, y=0))
    ox, oy = window["client_origin"]
    point = (ox + 14, oy + 14)
    x = harness.XConnection(wine.display)
    wait_pixel(x, point, LOOSE, 15)  # the first frame: input counts only after it
    wine.move(ox + 150, oy + 50)  # the pointer over a Wine window, as the hooks need here
    a = x.keycode("a")
    results = {}
    try:
        # Resolution: how long one read of the pixel takes.
        t = time.perf_counter()
        for _ in range(500):
            x.pixel(*point)
        results["read_ms"] = (time.perf_counter() - t) / 500 * 1000
        for how in ("xtest", "xdotool"):
            lat = []
            for _ in range(presses):
                time.sleep(random.uniform(0.05, 0.2))  # land anywhere in the render loop's 33 ms pass
                t0 = time.perf_counter()
                if how == "xtest":
                    x.key(a, True)
                else:
                    wine.key_down("a")
                seen, _ = wait_pixel(x, point, HELD, 2)
                lat.append((seen - t0) * 1000)
                if how == "xtest":
                    x.key(a, False)
                else:
                    wine.key_up("a")
                wait_pixel(x, point, LOOSE, 2)
            results[how] = lat
    finally:
        x.close()
        wine.close(window["hwnd"])
        program.wait(10)
    return results


def cpu_ticks(stat_path):
    with open(stat_path) as f:
        text = f.read()
    fields = text.rsplit(")", 1)[1].split()
    return text[text.index("(") + 1:text.rindex(")")], int(fields[11]) + int(fields[12])  # utime + stime


def thread_ticks(pid):
    """{group: ticks} over the process's threads: Wine's Direct3D command thread, Mesa's
    software rasteriser threads, and the rest (the program's own threads and Wine's)."""
    groups = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            name, ticks = cpu_ticks("/proc/%d/task/%s/stat" % (pid, tid))
        except FileNotFoundError:
            continue  # ended meanwhile
        group = "wined3d_cs" if name == "wined3d_cs" else "llvmpipe" if name.startswith("llvmpipe") else "other"
        groups[group] = groups.get(group, 0) + ticks
    return groups


def measure_idle(wine, name, layouts, seconds):
    inst, program, window = start(wine, layouts, with_settings(x=0, y=0, hookMouse=1))
    # `wine Keyvista.exe` becomes the Windows process itself: same pid, the exe as its name.
    pid = program.popen.pid
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        if b"Keyvista.exe" not in f.read():
            raise harness.HarnessError("pid %d is not Keyvista.exe" % pid)
    x = harness.XConnection(wine.display)
    ox, oy = window["client_origin"]
    wait_pixel(x, (ox + 14, oy + 14), LOOSE, 15)
    x.close()
    time.sleep(2)  # start-up work done
    hz = os.sysconf("SC_CLK_TCK")
    process, xvfb = "/proc/%d/stat" % pid, "/proc/%d/stat" % wine.xvfb.pid
    before, xvfb_before, threads_before = cpu_ticks(process)[1], cpu_ticks(xvfb)[1], thread_ticks(pid)
    t = time.monotonic()
    time.sleep(seconds)
    after, xvfb_after, threads_after = cpu_ticks(process)[1], cpu_ticks(xvfb)[1], thread_ticks(pid)
    elapsed = time.monotonic() - t
    wine.close(window["hwnd"])
    program.wait(10)
    share = lambda ticks: ticks / hz / elapsed * 100
    return {"name": name, "seconds": elapsed, "ticks": after - before, "hz": hz, "percent": share(after - before),
            "xvfb_percent": share(xvfb_after - xvfb_before),
            "threads": {g: share(threads_after.get(g, 0) - threads_before.get(g, 0)) for g in sorted(threads_after)}}


def run_benchmarks():
    build = os.path.join(REPO, "build-bench")
    subprocess.run(["cmake", "-S", REPO, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", build, "keyvista_bench"], check=True, stdout=subprocess.DEVNULL)
    out = subprocess.run([os.path.join(build, "keyvista_bench"), "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], check=True, capture_output=True,
                         text=True).stdout
    return re.findall(r"^(\w+)_median\s+([\d.]+) (\w+)", out, re.M)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--presses", type=int, default=60)
    parser.add_argument("--idle", type=float, default=30.0)
    parser.add_argument("--no-bench", action="store_true")
    parser.add_argument("--csmt-off", action="store_true")
    args = parser.parse_args()

    if args.csmt_off:
        os.environ["KEYVISTA_E2E_FRESH_PREFIX"] = "1"
    wine = harness.session()
    try:
        if args.csmt_off:
            subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\Direct3D", "/v", "csmt", "/t", "REG_DWORD",
                            "/d", "0", "/f"], env=wine.env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        lat = measure_latency(wine, args.presses)
        with open(os.path.join(harness.layouts_dir(), "us_intl.kb"), "rb") as f:
            shipped = f.read()
        # The shipped layout without its mouse panel: no mouse hook, no speed indicator.
        keyboard_only = b"".join(line for line in shipped.splitlines(True)
                                 if not re.match(rb"key 10(2[6-9]|3[0-5]) ", line))
        count = sum(1 for line in keyboard_only.splitlines() if line.startswith(b"key "))
        keyboard_only = re.sub(rb"nKeysDefined \d+", b"nKeysDefined %d" % count, keyboard_only)
        idle = [measure_idle(wine, "us_intl.kb without its mouse panel", {"us_intl.kb": keyboard_only}, args.idle),
                measure_idle(wine, "us_intl.kb (mouse panel, hookMouse 1)", ["us_intl.kb"], args.idle)]
    finally:
        harness.shutdown()

    print("Wine Direct3D command thread: %s" % ("off (csmt=0)" if args.csmt_off else "on (Wine's default)"))
    print("Key-to-lit latency, %d presses each; one pixel read takes %.3f ms" % (args.presses, lat["read_ms"]))
    for how in ("xtest", "xdotool"):
        v = lat[how]
        print("  %-8s p50 %.1f ms  p95 %.1f ms  min %.1f  max %.1f  mean %.1f" % (
            how, percentile(v, 50), percentile(v, 95), min(v), max(v), statistics.mean(v)))
    print("Idle CPU over %.0f s, nothing pressed, pointer still" % args.idle)
    for r in idle:
        print("  %-40s Keyvista %.2f %% of one core (%d ticks at %d Hz in %.1f s); Xvfb %.2f %%" % (
            r["name"], r["percent"], r["ticks"], r["hz"], r["seconds"], r["xvfb_percent"]))
        print("  %-40s by thread: %s" % ("", ", ".join("%s %.2f %%" % kv for kv in r["threads"].items())))
    if not args.no_bench:
        print("Native benchmarks (medians of 5 repetitions)")
        for name, value, unit in run_benchmarks():
            print("  %-14s %s %s" % (name, value, unit))


if __name__ == "__main__":
    main()
