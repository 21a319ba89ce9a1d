#!/usr/bin/env bash
# Acceptance of the Debian package as a new user meets it. Not run by CI: it needs
# root, debootstrap and the Debian package registry.
#   1. A fresh Debian 12 root (debootstrap --variant=minbase bookworm) in
#      ROOT_DIR/base, copied to ROOT_DIR/build and ROOT_DIR/user.
#   2. In the build root: the package built with scripts/package-deb.sh.
#   3. In the user root (no build dependencies): `apt install ./<package>.deb`,
#      which must pull every dependency.
#   4. As a normal user under Xvfb: the desktop program started and closed as a
#      window manager closes it; its first start creates the per-user data folder
#      with the settings and the example configuration.
#   5. German chosen (when the package ships Deutsch.lng) and still chosen after
#      the next start and close, which shows the program found the shipped file.
#   6. The configuration validated and compiled with kt30418-cli.
#   7. desktop-file-validate on the menu entry; man shows the CLI's page.
# Usage: sudo scripts/acceptance-deb.sh ROOT_DIR [MIRROR]
# With KT_CCACHE_DIR set, that ccache folder is lent to the build root.
set -euo pipefail
[ "$(id -u)" = 0 ] || { echo "acceptance-deb.sh: run as root" >&2; exit 2; }
[ $# -ge 1 ] || { echo "Usage: $0 ROOT_DIR [MIRROR]" >&2; exit 2; }
top=$(realpath -m "$1")
mirror=${2:-http://deb.debian.org/debian}
repo=$(cd "$(dirname "$0")/.." && pwd)
step() { echo "== $*"; }

command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
mkdir -p "$top"
if [ ! -f "$top/base/etc/debian_version" ]; then
  step "debootstrap bookworm into $top/base"
  debootstrap --variant=minbase bookworm "$top/base" "$mirror" >/dev/null
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
prepare_root() { # NAME: a fresh copy of the base root, ready for chroot
  local r=$top/$1
  # Never remove a root that still has something mounted in it (e.g. /dev).
  if grep -q " $r/" /proc/mounts; then
    echo "acceptance-deb.sh: $r still has mounts; unmount them first" >&2
    exit 1
  fi
  rm -rf "$r"
  cp -a "$top/base" "$r"
  cp /etc/resolv.conf "$r/etc/resolv.conf"
  mount -t proc proc "$r/proc" && mounted+=("$r/proc")
  mount --bind /dev "$r/dev" && mounted+=("$r/dev")
  mount --bind /dev/pts "$r/dev/pts" && mounted+=("$r/dev/pts")
  # Downloaded packages are kept between the roots and the runs.
  mkdir -p "$top/apt-archives/partial"
  mount --bind "$top/apt-archives" "$r/var/cache/apt/archives" &&
    mounted+=("$r/var/cache/apt/archives")
}
in_root() { # NAME COMMAND...
  local r=$top/$1
  shift
  chroot "$r" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive ${KT_CCACHE_DIR:+CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR=/ccache CCACHE_BASEDIR=/work} "$@"
}

step "build root: package-deb.sh"
prepare_root build
# The sources at the same path as here, so that a lent ccache finds its objects.
src=/work/$(basename "$repo")
mkdir -p "$top/build$src"
(cd "$repo" && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) |
  tar -C "$top/build$src" -xf -
in_root build apt-get update -qq
if [ -n "${KT_CCACHE_DIR:-}" ]; then
  mkdir -p "$top/build/ccache"
  mount --bind "$KT_CCACHE_DIR" "$top/build/ccache" && mounted+=("$top/build/ccache")
  in_root build apt-get install -y -qq --no-install-recommends ccache >/dev/null
fi
deb=$(in_root build bash "$src/scripts/package-deb.sh" "build-deb" | tail -1)
echo "package: $deb"

step "user root: apt install ./$(basename "$deb")"
prepare_root user
cp "$top/build$deb" "$top/user/tmp/"
in_root user apt-get update -qq
in_root user bash -c "cd /tmp && apt-get install -y -qq ./$(basename "$deb")" >/dev/null
in_root user dpkg -s kt30418-configurator | grep -E '^(Version|Depends):'
# Tools of this test only: a display, a way to close a window, the checks.
in_root user apt-get install -y -qq --no-install-recommends xvfb xauth python3-xlib \
  desktop-file-utils man-db >/dev/null
in_root user useradd -m -s /bin/bash tester

step "desktop program under Xvfb as a normal user"
cat >"$top/user/tmp/close_window.py" <<'PY'
# Waits for a window whose title contains TEXT, then asks it to close as a window
# manager does (WM_DELETE_WINDOW), so the program saves its settings.
import sys, time
from Xlib import X, display, protocol
text, timeout = sys.argv[1], float(sys.argv[2])
d = display.Display()
root = d.screen().root
delete = d.intern_atom("WM_DELETE_WINDOW")
protocols = d.intern_atom("WM_PROTOCOLS")
def find(w):
    try:
        name = w.get_wm_name()
        if isinstance(name, bytes):
            name = name.decode("latin-1")
        if name and text in name and w.get_attributes().map_state == X.IsViewable:
            return w
        for c in w.query_tree().children:
            found = find(c)
            if found:
                return found
    except Exception:
        pass
    return None
end = time.time() + timeout
w = None
while w is None and time.time() < end:
    w = find(root)
    time.sleep(0.5)
if w is None:
    sys.exit("no window with the title " + text)
time.sleep(2)
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])),
             event_mask=X.NoEventMask)
d.flush()
PY
cat >"$top/user/tmp/as_user.sh" <<'SH'
set -euo pipefail
data=$HOME/.local/share/kt30418
run_once() {
  kt30418 &
  local pid=$!
  python3 /tmp/close_window.py "Configurator KT30418" 60
  wait "$pid"
}
kt30418 --version
run_once
test -f "$data/Trelvan.xml" && echo "settings: $data/Trelvan.xml"
ls "$data"
project=$(ls "$data/PROJECTS" | head -1)
test -n "$project" && echo "configuration: $project"
if [ -f /usr/share/kt30418/language/Deutsch.lng ]; then
  sed -i 's|<language>[^<]*</language>|<language>Deutsch</language>|; s|<language */>|<language>Deutsch</language>|' "$data/Trelvan.xml"
  run_once
  grep -q '<language>Deutsch</language>' "$data/Trelvan.xml" && echo "language: Deutsch kept"
  kt30418-cli texts --lang /usr/share/kt30418/language/Deutsch.lng --index 13
else
  echo "language: no Deutsch.lng shipped, German not tried"
fi
kt30418-cli validate "$data/PROJECTS/$project" && echo "validate: passed"
kt30418-cli compile "$data/PROJECTS/$project"
test "$(stat -c %s "$data/PROJECTS/$project/bin/bank1.bin")" = 2048
SH
in_root user su - tester -c 'xvfb-run -a -s "-screen 0 1280x1024x24" bash /tmp/as_user.sh'

step "menu entry and manual page"
in_root user desktop-file-validate /usr/share/applications/kt30418.desktop && echo "desktop-file-validate: passed"
in_root user bash -c 'MANPAGER=cat MANWIDTH=80 man kt30418-cli | head -12'
in_root user test -f /usr/share/bash-completion/completions/kt30418-cli
step "acceptance passed"
