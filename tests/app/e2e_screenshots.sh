#!/bin/bash
# Drives the real program in a virtual X server the way a person would:
# turns tone colours on with the keyboard, types "hello", checks that
# results appear, opens the first one, checks that its details arrive,
# opens a word of that page and goes back, shows the history, writes a
# character on the handwriting pad, and saves a screenshot of each screen.
# Quits with Ctrl+Q and expects status 0.
#
# usage: e2e_screenshots.sh PROGRAM WORDS_DB OUTPUT_DIR
# Exits 77 (skipped) when the word database or a tool is missing.
set -u

program=$1
words_db=$2
out_dir=$3
# The query typed; the documentation screenshots use a richer word.
query=${4:-hello}
# The word whose character is opened and gone back from (学生).
word_query=xue2sheng
word_chars=学生

skip() { echo "SKIP: $*"; exit 77; }

if [ "${PB_E2E_INNER:-}" != 1 ]; then
    [ -x "$program" ] || skip "no program at $program"
    [ -f "$words_db" ] || skip "no word database at $words_db (build the words_db target)"
    for tool in xvfb-run xdotool import compare; do
        command -v $tool >/dev/null || skip "$tool not installed (packages xvfb, xdotool, imagemagick)"
    done
    # A screen larger than the window, so the pointer can rest outside it.
    PB_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 600x900x24" bash "$0" "$@"
fi

work=$(mktemp -d)
log=$work/log.txt
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/program_log.sh"

# Number of pixels that differ between two screenshots.
pixels_differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'
}

# A pen stroke through points of the pad's 1000-unit box (x,y pairs), with
# the pointer passing through the line between them as a hand would.
draw_stroke() {
    local args=() from= point
    for point in "$@"; do
        local x=${point%,*} y=${point#*,}
        if [ -z "$from" ]; then
            args+=(mousemove --window "$wid" $((box_x + x * box_size / 1000)) $((box_y + y * box_size / 1000)) mousedown 1)
        else
            local fx=${from%,*} fy=${from#*,} step
            for step in 1 2 3 4; do
                args+=(mousemove --window "$wid" $((box_x + (fx + (x - fx) * step / 4) * box_size / 1000))
                       $((box_y + (fy + (y - fy) * step / 4) * box_size / 1000)))
            done
        fi
        from=$point
    done
    xdotool "${args[@]}" mouseup 1
    sleep 0.2
}

shot() {
    # Let the last frame reach the screen first.
    sleep 0.7
    import -window "$wid" "$work/$1.png" || fail "no screenshot $1"
}

names="results details strokes followed history start"
mkdir -p "$work/home" "$out_dir"
HOME=$work/home QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="plumblossom.*.info=true" \
    "$program" --words-db "$words_db" >"$log" 2>&1 &
pid=$!

wait_for "plumblossom.scene: ready"
focus_window
xdotool mousemove 590 890

# Settings by keyboard: after the three search kinds, the two HSK lists and the script switch,
# "Colour pinyin by tone".
xdotool key ctrl+comma
wait_for "page settingsPage"
xdotool key Tab Tab Tab Tab Tab Tab Tab space
wait_for "tone colours true"
xdotool key Escape
wait_for "page searchPage"
shot empty

xdotool type --delay 60 "$query"
wait_for "results [1-9][0-9]* for \"$query\""
shot results
differing=$(pixels_differing "$work/empty.png" "$work/results.png")
[ "$differing" -gt 1000 ] 2>/dev/null || fail "the results do not show on screen ($differing pixels differ)"

xdotool key Return
wait_for "page detailsPage"
wait_for "extra info [0-9]+ definitions [1-9]"
wait_for "measure words [0-9]+"
shot details
differing=$(pixels_differing "$work/results.png" "$work/details.png")
[ "$differing" -gt 1000 ] 2>/dev/null || fail "the details do not show on screen ($differing pixels differ)"

# The end of the page: the stroke order of the word's characters.
xdotool key End
shot strokes

# Word to word, from a word with characters of its own: search it, open it,
# Tab to its first character, open that, then come back to the same page
# and on to the same results.
xdotool key ctrl+f
wait_for "page searchPage"
xdotool type --delay 60 "$word_query"
wait_for "results [1-9][0-9]* for \"$word_query\""
xdotool key Return
wait_for "details [0-9]+ .*\"$word_chars\""
wait_for "page detailsPage"
shot word
# One Tab at a time, each given time to land: on a loaded machine a second
# Tab sent before the first is logged moves on past the word.
focused() { grep -c "plumblossom.scene: focus " "$log"; }
for _ in $(seq 25); do
    before=$(focused)
    xdotool key Tab
    for _ in $(seq 30); do
        [ "$(focused)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(focused)" -gt "$before" ] && break
done
grep -q "plumblossom.scene: focus " "$log" || fail "Tab reaches no word on the page"
opened=$(grep -c "plumblossom.scene: details " "$log")
xdotool key Return
wait_for "word found"
grep -q "plumblossom.scene: chooser" "$log" && xdotool key Return
for _ in $(seq 100); do
    [ "$(grep -c "plumblossom.scene: details " "$log")" -gt "$opened" ] && break
    sleep 0.1
done
[ "$(grep -c "plumblossom.scene: details " "$log")" -gt "$opened" ] || fail "the tapped word did not open"
shot followed
differing=$(pixels_differing "$work/word.png" "$work/followed.png")
[ "$differing" -gt 1000 ] 2>/dev/null || fail "the tapped word does not show ($differing pixels differ)"

searches=$(grep -c "plumblossom.scene: search " "$log")
xdotool key Escape
shot back
back=$(pixels_differing "$work/word.png" "$work/back.png")
[ "$back" -lt $((differing / 4)) ] 2>/dev/null || fail "Back did not return to the first word ($back pixels differ)"
xdotool key Escape
wait_for "page searchPage"
[ "$(grep -c "plumblossom.scene: search " "$log")" -eq "$searches" ] || fail "Back searched again"

# History: the words opened, newest first; then the start page lists them.
xdotool key ctrl+shift+h
wait_for "page historyPage"
shot history
xdotool key Escape
wait_for "page searchPage"
xdotool key Escape
shot start

# Handwriting: Ctrl+H opens the pad below the start page, 这 drawn with the
# pointer in a learner's order (the movement radical 辶 before 文) comes
# first among the candidates, and Esc closes the pad again.
if grep -q "handwriting unavailable" "$log"; then
    echo "no handwriting recogniser here: no handwriting screenshot"
else
    xdotool key ctrl+h
    wait_for "handwriting pad open"
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # The pad's box: at most 300 pixels square, centred, 10 above the bottom.
    box_size=$(( WIDTH - 20 < 300 ? WIDTH - 20 : 300 ))
    box_x=$(( (WIDTH - box_size) / 2 ))
    box_y=$(( HEIGHT - 10 - box_size ))
    for stroke in "190,160 250,245" "130,385 275,380 190,555 285,600 225,730" \
                  "225,735 345,815 530,852 730,860 905,852" "560,110 590,175" \
                  "350,265 610,255 850,248" "710,270 630,410 530,520 350,640" \
                  "450,345 570,470 700,570 870,630"; do
        draw_stroke $stroke
    done
    wait_for "handwriting [0-9]+ candidates, first \"这\""
    shot handwriting
    xdotool key Escape
    wait_for "handwriting pad closed"
    names="$names handwriting"
fi

xdotool key ctrl+q
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"

# Small files: the screenshots are kept with the documentation. ImageMagick's
# own convert, in case another "convert" comes first on the PATH.
im_convert=$(command -v convert-im6.q16 || command -v magick || echo convert)
for name in $names; do
    $im_convert "$work/$name.png" -strip +dither -colors 96 "PNG8:$out_dir/$name.png" \
        || cp "$work/$name.png" "$out_dir/$name.png"
done
echo "screenshots in $out_dir"
