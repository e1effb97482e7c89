"""What the benchmark scripts share: building the speed-of-light programs of
../shared/bench/limits/ into a scratch folder, and timing one whole process."""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED_BENCH = os.path.join(os.path.dirname(ROOT), "shared", "bench")
GNU_TIME = "/usr/bin/time"


def build_limit(scratch, name, shared=SHARED_BENCH):
    """Builds limits/NAME.cpp into the scratch folder (again only when the source is newer)."""
    binary = os.path.join(scratch, name)
    source = os.path.join(shared, "limits", name + ".cpp")
    if not os.path.exists(binary) or os.path.getmtime(binary) < os.path.getmtime(source):
        subprocess.run(["g++", "-O2", "-std=c++17", "-o", binary, source], check=True)
    return binary


def measure(command, cwd=None, capture=False):
    """Runs a command; returns (wall s, cpu s, peak resident KiB, standard output or "").

    The peak comes from GNU time when it is there: a child forked straight from this Python
    process would report Python's own resident size as its floor. Exits on a failed run."""
    with tempfile.NamedTemporaryFile(prefix="peak", suffix=".txt") as peak_file:
        wrapped = command
        if os.path.exists(GNU_TIME):
            wrapped = [GNU_TIME, "-f", "%M", "-o", peak_file.name] + command
        start = time.perf_counter()
        process = subprocess.Popen(wrapped, cwd=cwd, stderr=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE if capture else subprocess.DEVNULL)
        output = process.stdout.read().decode() if capture else ""
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: " + " ".join(command))
        peak = usage.ru_maxrss
        if wrapped is not command:
            with open(peak_file.name) as f:
                peak = int(f.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, peak, output
