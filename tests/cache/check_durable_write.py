#!/usr/bin/env python3
"""Checks, with strace, that the news cache write is durable.

Runs the cache tests' round trip (real writes into a temporary folder) under
strace and checks every rename that puts a new news.txt in place: the new
file was flushed with fsync before the rename (Qt's own fdatasync in
QSaveFile::commit ignores failure, so it does not count), and the folder
was opened and flushed with fsync after it.

Usage: check_durable_write.py TST_NEWS_CACHE
Exits 77 (skipped) when strace is missing or may not trace here.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CALL = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")


def main():
    test_binary = sys.argv[1]
    strace = shutil.which("strace")
    if not strace:
        print("strace is not installed")
        return SKIP
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "trace.log")
        run = subprocess.run(
            [strace, "-f", "-qq", "-o", log, "-e",
             "trace=openat,fsync,fdatasync,rename,renameat,renameat2",
             test_binary, "roundTrip"],
            capture_output=True, text=True, timeout=120)
        if run.returncode != 0 or not os.path.exists(log):
            if "ptrace" in run.stderr or "Operation not permitted" in run.stderr:
                print("strace may not trace here:", run.stderr.strip())
                return SKIP
            print(run.stdout, run.stderr)
            print("the traced round trip failed")
            return 1
        calls = []
        with open(log, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                match = CALL.match(line)
                if match:
                    calls.append((match.group(1), match.group(2), int(match.group(3))))

    renames = [i for i, (name, args, result) in enumerate(calls)
               if name.startswith("rename") and result == 0 and args.endswith('/news.txt"')]
    if not renames:
        print("no news.txt was put in place")
        return 1
    for index in renames:
        destination = calls[index][1].split('"')[-2]
        folder = os.path.dirname(destination)
        # The new file: the last one opened in the folder before the rename.
        opened = [(i, result) for i, (name, args, result) in enumerate(calls[:index])
                  if name == "openat" and result >= 0
                  and (f'"{folder}", O_RDWR' in args or f'"{destination}.' in args)]
        if not opened:
            print(f"call {index}: no new file was opened before the rename")
            return 1
        open_index, fd = opened[-1]
        if not any(name == "fsync" and args == str(fd) and result == 0
                   for name, args, result in calls[open_index:index]):
            print(f"call {index}: the new file (fd {fd}) was not fsync'ed before the rename")
            return 1
        folder_fds = [result for name, args, result in calls[index:]
                      if name == "openat" and f'"{folder}"' in args and "O_DIRECTORY" in args
                      and result >= 0]
        if not folder_fds or not any(
                name == "fsync" and args == str(folder_fds[0]) and result == 0
                for name, args, result in calls[index:]):
            print(f"call {index}: the folder was not fsync'ed after the rename")
            return 1
    print(f"{len(renames)} cache writes, each flushed before its rename and its folder after")
    return 0


if __name__ == "__main__":
    sys.exit(main())
