#!/usr/bin/env python3
"""Runs the layer check on source trees made in a temporary folder and
compares its verdicts: a cycle inside a folder counts when it spans two
sub-folders; a header and its source file are one unit."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]


def tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            for include in includes:
                f.write('#include "%s"\n' % include)


def run(files):
    with tempfile.TemporaryDirectory() as root:
        tree(root, files)
        args = [sys.executable, CHECK, root]
        done = subprocess.run(args, stdout=subprocess.PIPE, universal_newlines=True)
        return done.returncode, done.stdout


CASES = [
    # name, files, expected return code, words the output has
    ("clean tree", {"feature/a.h": [], "feature/a.cpp": ["feature/a.h"], "feature/sub/b.cpp": ["feature/a.h"]},
     0, "no cycle inside a folder"),
    ("between folders", {"one/a.cpp": ["two/b.h"], "two/b.h": [], "two/b.cpp": ["one/a.h"], "one/a.h": []},
     1, "include cycle between one, two"),
    # The controller's source includes the page's header and the page's
    # source the controller's header: one cycle across two sub-folders.
    ("across sub-folders", {"feature/ctl.h": [], "feature/ctl.cpp": ["feature/ctl.h", "feature/page/p.h"],
                            "feature/page/p.h": [], "feature/page/p.cpp": ["feature/page/p.h", "feature/ctl.h"]},
     1, "include cycle inside feature between ., page"),
    # A cycle of one sub-folder is its own design.
    ("one sub-folder", {"feature/sub/x.h": [], "feature/sub/x.cpp": ["feature/sub/y.h"],
                        "feature/sub/y.h": [], "feature/sub/y.cpp": ["feature/sub/x.h"]},
     0, "no cycle inside a folder"),
    # A split source file without a header of its own is a unit of its own
    # that nothing includes: no cycle.
    ("split files", {"feature/ctl.h": [], "feature/ctl.cpp": ["feature/ctl.h"],
                     "feature/ctlpart.cpp": ["feature/ctl.h", "feature/sub/z.h"],
                     "feature/sub/z.h": [], "feature/sub/z.cpp": ["feature/ctl.h"]},
     0, "no cycle inside a folder"),
]

failed = 0
for name, files, code, words in CASES:
    got, out = run(files)
    if got != code or words not in out:
        failed += 1
        print("FAIL %s: code %d (expected %d), output:\n%s" % (name, got, code, out))
    else:
        print("ok   %s" % name)
sys.exit(1 if failed else 0)
