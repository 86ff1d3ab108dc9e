#!/bin/sh
# CI: the Debian package, checked on this machine. Builds it in BUILD (default
# build), validates its metadata, runs lintian, installs it with apt-get, runs
# the installed programs, purges it and checks that nothing is left behind.
# Installs into /opt/plumblossom for real: for CI or a machine you can spare.
# Usage: tools/check-package.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

step() { echo "== $*"; }

# Never purge, or report as left behind, an installation this script did not make.
if dpkg-query -W -f='${Status}' plumblossom 2>/dev/null | grep -q "installed"; then
    echo "check-package: plumblossom is already installed; remove it first" >&2
    exit 1
fi
if [ -e /opt/plumblossom ]; then
    echo "check-package: /opt/plumblossom exists (cmake --install?); move it away first" >&2
    exit 1
fi

step "build the package"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)" --target package
deb=$(ls "$BUILD"/plumblossom_*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || { echo "check-package: expected one package in $BUILD: $deb" >&2; exit 1; }
dpkg-deb --info "$deb"

step "metadata"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$tmp"/root/usr/share/applications/*.desktop

step "lintian (errors fail; warnings are explained in packaging/README.md)"
lintian --fail-on error --display-info "$deb"

step "install"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")"
purge_and_check() {
    step "purge"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq plumblossom
    if [ -e /opt/plumblossom ]; then
        echo "check-package: left behind after purge:" >&2
        find /opt/plumblossom >&2
        exit 1
    fi
    rm -rf "$tmp"
}
trap purge_and_check EXIT

step "run the installed plumblossom-lookup"
command -v plumblossom-lookup
plumblossom-lookup --version
plumblossom-lookup hello | head -5
plumblossom-lookup hello | grep -q "你好"

step "run the installed app offscreen for a few seconds"
mkdir -p "$tmp/home"
status=0
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="plumblossom.*.info=true" \
    timeout 5 plumblossom >"$tmp/app.log" 2>&1 || status=$?
cat "$tmp/app.log"
# 124: still running when the time was up, as it should be.
[ "$status" -eq 124 ] || { echo "check-package: plumblossom exited with $status" >&2; exit 1; }
grep -q "scene shown" "$tmp/app.log" || { echo "check-package: the scene was not shown" >&2; exit 1; }
# Any warning from the installed scene: a missing QML module shows up here.
if grep -E "file://.*\.qml(:[0-9]+)*: " "$tmp/app.log"; then
    echo "check-package: the installed scene reported errors" >&2
    exit 1
fi
echo "check-package: ok"
