#!/bin/sh
# Remakes data/hanzi-writer-data-2.0.1.tsv.gz and data/ARPHICPL.TXT from the
# pinned npm package (integrity checked). Each line of the TSV is a character,
# a tab and that character's JSON file exactly as published (one line).
# Needs npm and node; the build itself never runs this.
set -e
cd "$(dirname "$0")/.."
VERSION=2.0.1
INTEGRITY="sha512-nbQwM+MaryGoq7pBMIZLCd3lFq03nXuJuwku1+6UbjL58uU+9OULVcMkoNvNuJSoIV7f1bbPRfD4D/LQa5S7qg=="
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
(cd "$WORK" && npm pack --silent "hanzi-writer-data@$VERSION" >/dev/null)
TARBALL="$WORK/hanzi-writer-data-$VERSION.tgz"
ACTUAL="sha512-$(openssl dgst -sha512 -binary "$TARBALL" | base64 -w0)"
[ "$ACTUAL" = "$INTEGRITY" ] || { echo "integrity mismatch: $ACTUAL" >&2; exit 1; }
tar -xzf "$TARBALL" -C "$WORK"
cp "$WORK/package/ARPHICPL.TXT" data/ARPHICPL.TXT
node -e '
const fs = require("fs"), dir = process.argv[1];
const names = fs.readdirSync(dir).filter(n => n.endsWith(".json") && n !== "package.json").sort();
for (const n of names) {
  const text = fs.readFileSync(dir + "/" + n, "utf8").replace(/\n/g, "");
  process.stdout.write(n.slice(0, -5) + "\t" + text + "\n");
}' "$WORK/package" | gzip -9n > "data/hanzi-writer-data-$VERSION.tsv.gz"
echo "data/hanzi-writer-data-$VERSION.tsv.gz: $(gzip -dc "data/hanzi-writer-data-$VERSION.tsv.gz" | wc -l) characters"
