#!/usr/bin/env python3
"""Proves the translated-texts check on a small tree per case: what it must
report, what it must let pass, and an allow-list entry that matches nothing.

    check_translated_texts_cases.py <check_translated_texts.py> <work folder>
"""
import pathlib
import shutil
import subprocess
import sys

# name, C++ text, allow-list, expected exit code, text the report must name
CASES = [
    ("a sentence", 'QString a() { return QStringLiteral("The file could not be read."); }', "", 1,
     "The file could not be read."),
    ("a label in u\"\"", 'auto a = u"Newest first"_s;', "", 1, "Newest first"),
    ("through the table", '//% "Saved"\nQString a() { return qtTrId("x.saved"); }', "", 0, ""),
    ("an id kept for later", 'auto id = QT_TRID_NOOP("x.error.failed"); // "Could not save"', "", 0, ""),
    ("a log line", 'void a() { log().error(u"The store failed: %1", x); }', "", 0, ""),
    ("a log line over two lines", 'void a() {\n    m_log.warning(\n        u"The store failed again");\n}', "", 0,
     ""),
    ("a format", 'QString a() { return QStringLiteral("%1: %2"); }', "", 0, ""),
    ("an object name", 'auto a = QStringLiteral("ExportFolderStore");', "", 0, ""),
    ("allowed by its start", 'auto a = QStringLiteral("Corvane ID");',
     "src/Corvane/Screens/X/A.cpp | Corvane ID # a column name\n", 0, ""),
    ("an allow-list entry that matches nothing", 'auto a = 1;',
     "src/Corvane/Screens/X/A.cpp | Gone # once\n", 1, "Gone"),
]


def main():
    check, work = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = []
    for name, code, allow, expected, named in CASES:
        root = work / "case"
        shutil.rmtree(root, ignore_errors=True)
        source = root / "src/Corvane/Screens/X/A.cpp"
        source.parent.mkdir(parents=True)
        source.write_text(code + "\n", encoding="utf-8")
        (root / "allow-list.txt").write_text("# cases\n" + allow, encoding="utf-8")
        run = subprocess.run([sys.executable, check, str(root), str(root / "allow-list.txt")],
                             capture_output=True, text=True)
        if run.returncode != expected or (named and named not in run.stdout):
            failures.append(f"{name}: exit {run.returncode}, expected {expected}:\n{run.stdout}{run.stderr}")
    shutil.rmtree(work / "case", ignore_errors=True)
    if failures:
        print("The translated-texts check missed:\n" + "\n".join(failures))
        return 1
    print("The translated-texts check read every case right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
