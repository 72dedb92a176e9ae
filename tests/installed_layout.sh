#!/usr/bin/env bash
# The program installed with `cmake --install` into a temporary prefix, started by an
# ordinary user from a program folder that user cannot write to, with the user's and the
# system's folders (XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME) in temporary folders:
#   - the lists come from the installed sample database,
#   - a game database in the user's data folder comes first,
#   - the settings go to the user's config folder without any message and are read back,
#   - root, who may write into the program's folder, keeps settings in root's config folder
#     too, and a settings file lying next to the installed program is ignored,
#   - a folder copy still keeps both files next to itself,
#   - the installed sample is found beside the program also when the prefix is none of the
#     system's data folders,
#   - a relative XDG_DATA_HOME or XDG_CONFIG_HOME is ignored, whatever the current folder,
#   - without any game database the message lists the folders searched, and nothing is
#     created anywhere.
# As root (the CI) every run goes through setpriv as "nobody", for whom the installed
# folders are as closed as for any user; otherwise the program folder is made read-only.
#   installed_layout.sh <cmake> <build dir> <layoutprobe>
set -euo pipefail
cmake=$1 build=$2 probe=$3

# Under /tmp itself: a TMPDIR of root's own may be closed to "nobody".
work=$(mktemp -d /tmp/velmar-installed.XXXXXX)
cleanup() {
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The build tree may be closed to "nobody": everything the runs need is copied in here.
chmod 755 "$work"
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/velmarrozedide share/velmarrozedide/fennrath.db3 \
    share/applications/internal.velmarrozedide.Velmarrozedide.desktop \
    share/metainfo/internal.velmarrozedide.Velmarrozedide.metainfo.xml \
    share/icons/hicolor/scalable/apps/internal.velmarrozedide.Velmarrozedide.svg; do
    [ -f "$prefix/$file" ] || { echo "FAIL: not installed: $file" >&2; exit 1; }
done
# The probe runs the program's start-up from the folder it lies in: the installed program's.
cp "$probe" "$prefix/bin/layoutprobe"
bin="$prefix/bin"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    user_owns() { chown -R nobody:nogroup "$@"; }
else
    chmod a-w "$bin"
    user_owns() { :; }
fi

home="$work/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
user_owns "$home"
mkdir "$work/empty-system"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run <program folder> <data home> <data dirs> <config home> [probe arguments...]
run() {
    local folder=$1 data=$2 dirs=$3 config=$4
    shift 4
    "${as_user[@]}" env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$data" XDG_DATA_DIRS="$dirs" XDG_CONFIG_HOME="$config" "$folder/layoutprobe" "$@"
}

# expect <output> <key=value line>...
expect() {
    local output=$1 line
    shift
    for line in "$@"; do
        grep -Fxq -- "$line" <<<"$output" || fail "expected \"$line\" in:"$'\n'"$output"
    done
}

no_boxes() {
    if grep -q '^box=' <<<"$1"; then fail "unexpected message:"$'\n'"$1"; fi
}

snapshot() {
    # The font cache and the runtime folder belong to the system's libraries, not to the program.
    (cd "$work" && find . \( -path ./home/runtime -o -path ./home/cache \) -prune -o -print | sort)
}

user_data="$home/data"
user_config="$home/config"
system_dirs="$work/empty-system:$prefix/share"
installed_before=$(cd "$prefix" && find . | sort)

echo "== installed sample, first start, style Light picked"
out=$(run "$bin" "$user_data" "$system_dirs" "$user_config" Light)
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "database=$prefix/share/velmarrozedide/fennrath.db3" \
    "settings=$user_config/velmarrozedide/velmarrozedide.cfg" "style=Carbon"
sample_buildings=$(grep '^buildings=' <<<"$out" || true)
[ -n "${sample_buildings#buildings=}" ] || fail "the building list is empty"
[ -f "$user_config/velmarrozedide/velmarrozedide.cfg" ] || fail "no settings file in the config folder"
grep -q "^Style=Light" "$user_config/velmarrozedide/velmarrozedide.cfg" 2>/dev/null ||
    fail "the style was not written"
[ "$(cd "$prefix" && find . | sort)" = "$installed_before" ] || fail "the installed folders changed"

echo "== second start reads the settings back"
out=$(run "$bin" "$user_data" "$system_dirs" "$user_config")
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "style=Light" "$sample_buildings"

# The program's folder is open to root; as an ordinary user it is opened for the moment.
open_program_folder() { [ "$(id -u)" -eq 0 ] || chmod u+w "$bin"; }
close_program_folder() { [ "$(id -u)" -eq 0 ] || chmod a-w "$bin"; }

echo "== root runs the installed program once: root's settings go to root's config folder"
admin="$work/admin"
mkdir -p "$admin/runtime"
chmod 700 "$admin/runtime"
open_program_folder
out=$(env HOME="$admin" XDG_RUNTIME_DIR="$admin/runtime" XDG_CACHE_HOME="$admin/cache" \
    XDG_DATA_HOME="$admin/data" XDG_DATA_DIRS="$system_dirs" XDG_CONFIG_HOME="$admin/config" \
    "$bin/layoutprobe" "Metropolis UI Dark")
close_program_folder
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "settings=$admin/config/velmarrozedide/velmarrozedide.cfg"
grep -q "^Style=Metropolis UI Dark" "$admin/config/velmarrozedide/velmarrozedide.cfg" 2>/dev/null ||
    fail "root's style was not written to root's config folder"
if [ -e "$bin/velmarrozedide.cfg" ]; then fail "root wrote the settings into the program's folder"; fi
[ "$(cd "$prefix" && find . | sort)" = "$installed_before" ] || fail "the installed folders changed"

echo "== after root, the user keeps their own settings, with no message at close"
out=$(run "$bin" "$user_data" "$system_dirs" "$user_config")
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "settings=$user_config/velmarrozedide/velmarrozedide.cfg" "style=Light"

echo "== a settings file lying next to the installed program is ignored"
open_program_folder
printf '[Schema]\nStyle=Silver\n' >"$bin/velmarrozedide.cfg"
close_program_folder
out=$(run "$bin" "$user_data" "$system_dirs" "$user_config")
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "settings=$user_config/velmarrozedide/velmarrozedide.cfg" "style=Light"
[ "$(cat "$bin/velmarrozedide.cfg")" = $'[Schema]\nStyle=Silver' ] || fail "the file next to the program was changed"
open_program_folder
rm "$bin/velmarrozedide.cfg"
close_program_folder

echo "== a game database in the user's data folder comes first"
"${as_user[@]}" mkdir -p "$user_data/velmarrozedide"
"${as_user[@]}" "$bin/layoutprobe" --write-database "$user_data/velmarrozedide/fennrath.db3"
out=$(run "$bin" "$user_data" "$system_dirs" "$user_config")
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "database=$user_data/velmarrozedide/fennrath.db3" "style=Light" \
    "buildings=alte Schmiede|Bäckerei|Märchenschloss|Ölmühle|Sägewerk|Zimmerei"

echo "== a folder copy keeps both files next to itself"
copy="$work/copy"
mkdir "$copy"
cp "$bin/layoutprobe" "$prefix/share/velmarrozedide/fennrath.db3" "$copy/"
user_owns "$copy"
config_before=$(cat "$user_config/velmarrozedide/velmarrozedide.cfg")
out=$(run "$copy" "$user_data" "$system_dirs" "$user_config" Silver)
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "database=$copy/fennrath.db3" "settings=$copy/velmarrozedide.cfg" "style=Carbon" \
    "$sample_buildings"
grep -q "^Style=Silver" "$copy/velmarrozedide.cfg" 2>/dev/null || fail "the folder copy did not keep its settings"
[ "$(cat "$user_config/velmarrozedide/velmarrozedide.cfg")" = "$config_before" ] ||
    fail "the folder copy changed the user's settings"

echo "== the installed sample beside the program, the prefix none of the system's data folders"
out=$(run "$bin" "$home/nodata" "$work/empty-system" "$user_config")
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "database=$prefix/share/velmarrozedide/fennrath.db3" "$sample_buildings"

echo "== relative XDG_DATA_HOME and XDG_CONFIG_HOME are ignored"
# Relative to the current folder they would name a database and a settings folder there.
cwd="$home/cwd"
mkdir -p "$cwd/data/velmarrozedide"
cp "$user_data/velmarrozedide/fennrath.db3" "$cwd/data/velmarrozedide/"
user_owns "$cwd"
out=$(cd "$cwd" && run "$bin" data "$work/empty-system" config Silver)
echo "$out"
no_boxes "$out"
expect "$out" "started=1" "database=$prefix/share/velmarrozedide/fennrath.db3" \
    "settings=$home/.config/velmarrozedide/velmarrozedide.cfg" "$sample_buildings"
grep -q "^Style=Silver" "$home/.config/velmarrozedide/velmarrozedide.cfg" 2>/dev/null ||
    fail "the settings did not go to the default config folder"
[ ! -e "$cwd/config" ] || fail "settings were written under the current folder"

echo "== no game database anywhere"
# A program folder without a data folder beside it.
lonely="$work/lonely/bin"
mkdir -p "$lonely"
cp "$probe" "$lonely/layoutprobe"
before=$(snapshot)
out=$(run "$lonely" "$home/nodata" "$work/empty-system" "$home/noconfig")
echo "$out"
expect "$out" "started=0" \
    "box=Datenbank fennrath.db3\\r\\n ist nicht vorhanden Programm wird beendet|$lonely/\\n$home/nodata/velmarrozedide/\\n$work/empty-system/velmarrozedide/\\n$work/lonely/share/velmarrozedide/"
[ "$(grep -c '^box=' <<<"$out")" -eq 1 ] || fail "expected exactly one message"
[ "$(snapshot)" = "$before" ] || fail "files appeared: $(diff <(echo "$before") <(snapshot) || true)"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed layout: all checks passed"
