"""Python's csv module reads the program's CSV back as the table it was made from.

Usage: read_csv.py CSV_FIXTURE, the program that writes table.csv and
table.json into the folder it is given.
"""

import codecs
import csv
import json
import pathlib
import subprocess
import sys
import tempfile


def main(fixture):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([fixture, folder], check=True)
        csv_path = pathlib.Path(folder, "table.csv")
        if not csv_path.read_bytes().startswith(codecs.BOM_UTF8):
            print("table.csv does not start with UTF-8's byte-order mark")
            return 1
        with open(csv_path, newline="", encoding="utf-8-sig") as text:
            read = list(csv.reader(text, strict=True))
        expected = json.loads(pathlib.Path(folder, "table.json").read_text(encoding="utf-8"))
    if read != expected:
        print("csv read:", read, "table:", expected, sep="\n")
        return 1
    print(f"{len(read)} rows read back as written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
