#!/usr/bin/env bash
# Whether the node command runs the account test server (parse-server 7.5.4 supports Node 18, 19, 20
# and 22); otherwise says what was found and what is needed. Exit status 0 when it does.
if ! command -v node >/dev/null 2>&1; then
    echo "The account tests cannot run: no node command found; they need Node.js 18, 19, 20 or 22." >&2
    exit 1
fi

version=$(node --version 2>/dev/null || true)
major=${version#v}
major=${major%%.*}
case "$major" in
    18 | 19 | 20 | 22) exit 0 ;;
esac

echo "The account tests cannot run: node ${version:-(no version)} found; they need Node.js 18, 19, 20 or 22." >&2
exit 1
