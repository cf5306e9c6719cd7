#!/usr/bin/env python3
"""Lists the texts people read that C++ writes without the translation table.

Screens, notices and the formatted values they show ask for their texts by id
(qtTrId with a "//%" English text), so a later language only adds a table. This
check reads the C++ that makes such texts and fails on every sentence-like
string literal (a capital letter, then words) that bypasses qtTrId,
QT_TRID_NOOP or tr(), outside an allow-list. Log lines, SQL and object or
setting names are not read by people and are skipped.

    check_translated_texts.py <repository> <allow-list>

The allow-list holds one entry per line: a path (relative to the
repository), optionally " | " and the start of the literal, then "#" and why
it may stay as it is. A path alone allows the whole file. An entry that
matches nothing fails too, so the list stays short and true.
"""
import pathlib
import re
import sys

# Where the C++ texts people read are made: the screens' view models, the
# application's notices and windows, the shell, the values formatted for
# display, and the export destinations whose failures a screen shows.
SCOPE = [
    "src/Corvane/Screens",
    "src/Corvane/App",
    "src/Corvane/AppState",
    "src/Corvane/Shell",
    "src/Platform/TextFormat.cpp",
    "src/Integrations/Destinations",
]

LITERAL = re.compile(
    r'(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString)\(\s*'
    r'|\bu)"((?:[^"\\]|\\.)*)"')
# A sentence or a label: a capital letter, letters, then at least one more word.
SENTENCE = re.compile(r"^[A-Z][a-z’']*[a-z]?(?:\s+\S+)+")
TRANSLATED = re.compile(r"\bqtTrId\s*\(|QT_TRID_NOOP|\btr\s*\(|QT_TR_NOOP|QCoreApplication::translate")
NOT_READ = re.compile(
    r"\blog\(\)|Logger::|\bqC(?:Debug|Info|Warning|Critical)\b|\bq(?:Debug|Info|Warning|Critical|Fatal)\s*\("
    r"|\.(?:debug|info|notice|warning|error|fault)\(|\b(?:SELECT|INSERT|UPDATE|CREATE|PRAGMA|DELETE FROM)\b")


def read_allow_list(path):
    entries = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if "#" not in line or not line.split("#", 1)[1].strip():
            sys.exit(f"{path}:{number}: an entry without a reason: {line}")
        entry = line.split("#", 1)[0].strip()
        file, _, text = (part.strip() for part in entry.partition("|"))
        entries.append({"file": file, "text": text, "line": number, "used": False})
    return entries


def files(root):
    for scope in SCOPE:
        path = root / scope
        if path.is_file():
            yield path
        else:
            yield from sorted(p for p in path.rglob("*") if p.suffix in (".cpp", ".h"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1])
    allow = read_allow_list(pathlib.Path(sys.argv[2]))
    found = []
    for path in files(root):
        relative = path.relative_to(root).as_posix()
        lines = path.read_text(encoding="utf-8").splitlines()
        for index, line in enumerate(lines):
            if line.lstrip().startswith("//"):
                continue
            # A call spread over lines: its first line says what it is.
            context = " ".join(lines[max(0, index - 2):index + 1])
            for match in LITERAL.finditer(line):
                text = match.group(1)
                if not SENTENCE.match(text) or TRANSLATED.search(context) or NOT_READ.search(context):
                    continue
                allowed = False
                for entry in allow:
                    if entry["file"] == relative and (not entry["text"] or text.startswith(entry["text"])):
                        entry["used"] = True
                        allowed = True
                if not allowed:
                    found.append(f"{relative}:{index + 1}: \"{text}\"")
    stale = [f"{sys.argv[2]}:{e['line']}: {e['file']} {e['text']}" for e in allow if not e["used"]]
    if found:
        print("Texts people read that bypass the translation table (give each an id and a //% text):")
        print("\n".join("  " + line for line in found))
    if stale:
        print("Allow-list entries that match nothing (remove them):")
        print("\n".join("  " + line for line in stale))
    if found or stale:
        return 1
    print("Every text people read goes through the translation table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
