#!/bin/sh
# The package's metadata validates and every place that shows the version
# shows the package's.
# Usage: check_metadata.sh CPACK_CONFIG METAINFO DESKTOP_FILE APP LOOKUP MANDIR CHANGELOG
set -u
cpack_config=$1 metainfo=$2 desktop=$3 app=$4 lookup=$5 mandir=$6 changelog=$7
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (tools/install-deps.sh installs it)"; exit 77; }
done

appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$cpack_config")
[ -n "$version" ] || { echo "FAIL: no CPACK_PACKAGE_VERSION in $cpack_config"; exit 1; }
echo "package version: $version"

# expect WHAT ACTUAL WANTED
expect() {
    if [ "$2" = "$3" ]; then echo "ok: $1: $2"; else fail "$1: '$2', expected '$3'"; fi
}
expect "plumblossom --version" "$(QT_QPA_PLATFORM=offscreen "$app" --version 2>/dev/null)" "plumblossom $version"
expect "plumblossom-lookup --version" "$("$lookup" --version 2>/dev/null)" "plumblossom-lookup $version"
expect "metainfo release" \
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")" "$version"
for page in plumblossom plumblossom-lookup; do
    expect "$page(1) footer" \
        "$(sed -n 's/^\.TH .* "Plum Blossom \([^"]*\)" .*/\1/p' "$mandir/$page.1")" "$version"
done
expect "changelog" "$(head -1 "$changelog" | sed 's/^plumblossom (\([^)]*\)).*/\1/')" "$version"
# Software centres find the program through the desktop entry the metainfo names.
expect "metainfo launchable" \
    "$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")" \
    "$(basename "$desktop")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
