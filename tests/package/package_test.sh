#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack from this build,
# unpacked with dpkg-deb into a scratch folder whose installation is read-only,
# and run from there by an ordinary user with a fresh home folder.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the package ---------------------------------------------------------------
site=$(sed -n 's/^ZT_WEB_SITE:PATH=//p' "$build/CMakeCache.txt")
[ -f "$site/core.wasm" ] || fail "no site of the programmer in a browser in $site (bash tools/web --build-only builds it)"
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
version=$(sed -n 's/^project(zt640hn VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb="$scratch/out/zt640hn_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb (found: $(ls "$scratch/out"))"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6serialport6 libqt6widgets6 libqt6printsupport6 libqt6network6 libc6 qt6-qpa-plugins \
           libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

listing=$(dpkg-deb -c "$deb" | awk '{print $6 $7 $8}')
for f in ./usr/lib/zt640hn/V310/zt640hn ./usr/lib/zt640hn/V310/zt640hn-cli ./usr/lib/zt640hn/V310/zt640hn-radio \
         ./usr/lib/zt640hn/V310/Init/0_K6351_New.dat ./usr/lib/zt640hn/V310/Init/1_K6351.dat \
         ./usr/lib/zt640hn/V310/Lists/10m-fm-repeaters.csv \
         ./usr/lib/zt640hn/Version.ini ./usr/lib/zt640hn/language/mysetup.ini \
         ./usr/bin/zt640hn-cli-\>../lib/zt640hn/V310/zt640hn-cli \
         ./usr/bin/zt640hn-web-\>../lib/zt640hn/V310/zt640hn-web ./usr/share/man/man1/zt640hn-web.1.gz \
         ./usr/share/zt640hn/web/index.html ./usr/share/zt640hn/web/core.wasm ./usr/share/zt640hn/web/sw.js \
         ./usr/share/zt640hn/web/manifest.webmanifest ./usr/share/zt640hn/web/icon-512.png \
         ./usr/share/applications/example.c_seed_05a5ee15.zt640hn.desktop ./usr/share/icons/hicolor/scalable/apps/zt640hn.svg \
         ./usr/share/icons/hicolor/48x48/apps/zt640hn.png ./usr/share/man/man1/zt640hn-cli.1.gz \
         ./usr/share/bash-completion/completions/zt640hn-cli ./usr/share/doc/zt640hn/copyright; do
  grep -qxF -- "$f" <<<"$listing" || fail "the package lacks $f"
done
! grep -q V300 <<<"$listing" || fail "the development program V300 is in the package"

# --- run as an ordinary user from a read-only installation -----------------------
dpkg-deb -x "$deb" "$scratch/pkg"
chmod -R a-w "$scratch/pkg/usr/lib/zt640hn"
mkdir -p "$scratch/home" "$scratch/work"
as_user=()
if [ "$(id -u)" = 0 ]; then
  # The superuser may write anything; an ordinary user may not.
  chown nobody "$scratch/home" "$scratch/work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run() {
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratch/home" QT_QPA_PLATFORM=offscreen "${as_user[@]}" "$@"
}
cli="$scratch/pkg/usr/bin/zt640hn-cli" # through its link, as from the PATH
run "$cli" new -o "$scratch/work/x.dat" || fail "zt640hn-cli new"
dump=$(run "$cli" --json dump "$scratch/work/x.dat") || fail "zt640hn-cli dump"
grep -q '"Version": *"V310"' <<<"$dump" || fail "zt640hn-cli dump printed: $dump"
user_settings="$scratch/home/.config/ZT_640HN/mysetup.ini"
[ -f "$user_settings" ] || fail "no settings file in the user's configuration folder"
grep -q '^IsFirstRun=0' "$user_settings" || fail "the user's settings file was not written: $(cat "$user_settings")"
cmp -s "$scratch/pkg/usr/lib/zt640hn/language/mysetup.ini" "$source/app/install/mysetup.ini" ||
  fail "the installed settings file changed"
run "$scratch/pkg/usr/bin/zt640hn" --screenshot "$scratch/work/main.png" || fail "zt640hn --screenshot"
[ -s "$scratch/work/main.png" ] || fail "zt640hn drew no window"
# zt640hn-web finds the installed site from where it lies and serves it.
run "$scratch/pkg/usr/bin/zt640hn-web" --lang en --listen 127.0.0.1:0 >"$scratch/work/web.out" 2>&1 &
web=$!
for _ in $(seq 50); do grep -q '^The programmer is served on' "$scratch/work/web.out" && break; sleep 0.1; done
port=$(sed -n 's|^The programmer is served on http://127\.0\.0\.1:\([0-9]*\)/ .*|\1|p' "$scratch/work/web.out")
page=$( { exec 3<>"/dev/tcp/127.0.0.1/${port:-0}" && printf 'GET /index.html HTTP/1.0\r\n\r\n' >&3 && cat <&3; } 2>/dev/null || true)
kill "$web"
grep -q 'manifest.webmanifest' <<<"$page" || fail "zt640hn-web served no page on port ${port:-(none)}: $(cat "$scratch/work/web.out")"

# --- desktop entry, manual pages, completion ----------------------------------------
desktop-file-validate "$scratch/pkg/usr/share/applications/example.c_seed_05a5ee15.zt640hn.desktop"
metainfo="$scratch/pkg/usr/share/metainfo/example.c_seed_05a5ee15.zt640hn.metainfo.xml"
[ -f "$metainfo" ] || fail "the package lacks its AppStream metainfo"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli: $(appstreamcli validate --no-net "$metainfo")"
grep -qF '<launchable type="desktop-id">example.c_seed_05a5ee15.zt640hn.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"
grep -q '^Keywords=radio;programmer;10m;ham;amateur;' "$scratch/pkg/usr/share/applications/example.c_seed_05a5ee15.zt640hn.desktop" ||
  fail "the desktop entry lacks its keywords"
for page in zt640hn zt640hn-cli zt640hn-radio zt640hn-web; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l \
             "$scratch/pkg/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
completions=$(bash -c '
  _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]};
                       words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
  _filedir() { :; }
  source "$1"
  complete_line() { COMP_WORDS=($1 "$2"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
                    _zt640hn_cli; echo "${COMPREPLY[*]}"; }
  complete_line "zt640hn-cli" d
  complete_line "zt640hn-cli --root /x --json" im
  complete_line "zt640hn-cli --lang" ""
  complete_line "zt640hn-cli diff a.dat" r
' _ "$scratch/pkg/usr/share/bash-completion/completions/zt640hn-cli")
expected=$'dump diff doctor\nimport-csv image-pack image-unpack\nen zh\nradio'
[ "$completions" = "$expected" ] || fail "bash completion gave: $completions"

# --- the Debian checks -------------------------------------------------------------
lintian --fail-on error "$deb"
echo "package: $(basename "$deb") checked"
