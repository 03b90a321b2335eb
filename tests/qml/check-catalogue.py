#!/usr/bin/env python3
"""Fails when a text of the QML tree has no finished translation.

Runs lupdate over the QML tree into a copy of the committed catalogue, so
texts added since the catalogue was last updated show up as unfinished.
To update the catalogue itself:

    lupdate -locations none -extensions qml,js qml -ts resources/translations/qml_zh_CN.ts
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--qml", required=True, help="the QML tree")
    parser.add_argument("--catalogue", required=True, help="the committed .ts file")
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        updated = os.path.join(folder, os.path.basename(options.catalogue))
        shutil.copyfile(options.catalogue, updated)
        subprocess.run([options.lupdate, "-silent", "-locations", "none",
                        "-extensions", "qml,js", options.qml, "-ts", updated], check=True)
        root = ElementTree.parse(updated).getroot()

    missing = []
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("vanished", "obsolete"):
                continue
            if kind == "unfinished" or not (translation.text or "").strip():
                missing.append("%s: %s" % (name, message.findtext("source")))

    if missing:
        print("Texts without a finished translation in %s:" % options.catalogue)
        for entry in missing:
            print("  " + entry)
        print("Update it with: " + __doc__.strip().splitlines()[-1].strip())
        return 1
    print("every text of the QML tree is translated")
    return 0


if __name__ == "__main__":
    sys.exit(main())
