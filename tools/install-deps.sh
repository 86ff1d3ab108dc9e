#!/bin/sh
# Installs what Plum Blossom needs to build, run and test on Debian 12.
# Runs apt-get only when something is missing; uses sudo when not root.
set -e

PACKAGES="cmake g++ make pkg-config gzip libsqlite3-dev sqlite3
qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins
qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
qml6-module-qtqml libxkbcommon-dev libgl-dev fonts-noto-cjk
libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick
clang-14 libclang-rt-14-dev
dpkg-dev fakeroot file xz-utils lintian appstream desktop-file-utils
espeak-ng sox qt6-multimedia-dev qml6-module-qtmultimedia qml6-module-qtquick-shapes"
# WordNet's synonyms and irregular forms go into words.db when it is built.
PACKAGES="$PACKAGES wordnet-base"
# Hunspell and its American English dictionary tell a misspelt English word from a real one.
PACKAGES="$PACKAGES libhunspell-dev hunspell-en-us"
# Text in pictures: Tesseract and its Chinese models (loaded at run time), and
# the fonts the tests render their pictures in.
PACKAGES="$PACKAGES libtesseract5 tesseract-ocr-chi-sim tesseract-ocr-chi-sim-vert tesseract-ocr-chi-tra
tesseract-ocr-chi-tra-vert fonts-arphic-ukai fonts-arphic-uming fonts-lxgw-wenkai"
# The file dialog (its non-native form lists folders with Qt.labs.folderlistmodel).
PACKAGES="$PACKAGES qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel"
# Node runs the flashcard scheduler's reference implementation in a test; the app never needs it.
PACKAGES="$PACKAGES nodejs"

# The reader opens EPUB books (zip archives) with libzip.
PACKAGES="$PACKAGES libzip-dev"
# The reader shows texts in simplified or traditional script with OpenCC.
PACKAGES="$PACKAGES libopencc-dev"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
