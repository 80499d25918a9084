#!/usr/bin/env python3
"""Runs end-to-end scenarios one after another, each with the program on its
own X server; a part of the suite is one ctest test.

  run.py --bin DIR --prefix DIR --wine LOADER --wineserver SERVER --shots DIR
         PART SCENARIO...
"""

import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e  # noqa: E402
import scenarios  # noqa: E402


class Build:
    def __init__(self, args):
        self.bin = args.bin
        self.prefix = args.prefix
        self.wine = args.wine
        self.wineserver = args.wineserver
        self.shots = args.shots


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bin", "--prefix", "--wine", "--wineserver", "--shots"):
        parser.add_argument(option, required=True)
    parser.add_argument("part")
    parser.add_argument("scenarios", nargs="+")
    args = parser.parse_args()
    build = Build(args)
    failed = []
    for name in args.scenarios:
        scenario = getattr(scenarios, name, None)
        if scenario is None:
            print("[  FAILED  ] %s: no such scenario" % name)
            failed.append(name)
            continue
        print("[ RUN      ] %s" % name, flush=True)
        start = time.monotonic()
        try:
            with e2e.Session(build, args.part) as session:
                scenario(session)
            print("[       OK ] %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
        except Exception:  # a failed check or a broken stage: both fail the scenario
            traceback.print_exc()
            print("[  FAILED  ] %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
            failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
