#!/usr/bin/env bash
# Installs the Debian packages a build needs, only when some are missing (fast and silent otherwise).
# Usage: scripts/install-deps.sh run|test
set -euo pipefail

common=(g++ cmake ninja-build ccache pkg-config
        juce-modules-source libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
        libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
        libpng-dev libjpeg-dev zlib1g-dev libsqlite3-dev libssl-dev libsecret-1-dev
        fonts-liberation2 fonts-dejavu-extra # DejaVu Sans (fonts-dejavu-core) draws the symbols the embedded faces lack, such as the check mark
        fonts-wqy-microhei # Japanese, Chinese and Korean, which no DejaVu face has
        fontconfig) # its font cache: without it the first character from an installed face scans every font file
testing=(locales googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev clang libclang-rt-14-dev
         libcpp-httplib-dev
         openbox # a window manager the main window's tests start on their private display
         desktop-file-utils appstream) # the checks of the installed desktop entry and metainfo
mode=${1:-run}

wanted=("${common[@]}")
if [ "$mode" = "test" ]; then
    wanted+=("${testing[@]}")
    wanted+=(postgresql-15) # the account test server's database
    # The account test server runs on Node.js. Debian's packages only where the commands are missing: a
    # machine may carry another Node.js whose files Debian's npm package conflicts with.
    command -v node >/dev/null 2>&1 || wanted+=(nodejs)
    command -v npm >/dev/null 2>&1 || wanted+=(npm)
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
        exit 1
    fi

    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The account test server (parse-server, pinned by its lockfile), installed again only when the lockfile
# changed. Without a usable Node.js the account tests fail and say why; everything else still runs.
if [ "$mode" = "test" ]; then
    backend="$(cd "$(dirname "$0")/.." && pwd)/tests/support/parse-server"
    if "$backend/check-node.sh"; then
        stamp="$backend/node_modules/.sonoplate-lock.sha256"
        lock=$(sha256sum "$backend/package-lock.json" | cut -d " " -f 1)
        if [ "$(cat "$stamp" 2>/dev/null)" != "$lock" ]; then
            echo "Installing the account test server (npm ci)"
            if (cd "$backend" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null); then
                echo "$lock" >"$stamp"
            else
                echo "npm ci failed in $backend: the account tests cannot run." >&2
            fi
        fi
    fi
fi
