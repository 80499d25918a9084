# Shared by scripts/test, scripts/run and scripts/screenshot: dependencies,
# configure and build, the Wine prefix and a display.
#
# The product is the 32-bit build in build/i686. Where the kernel refuses
# 32-bit processes (32-bit Wine cannot start), the same sources are also built
# for 64-bit Windows in build/x86_64 and run under 64-bit Wine instead.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_ROOT="${BUILD_ROOT:-$ROOT/build}"
# A crashing program ends at once instead of waiting in Wine's debugger.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"

# Prints the target whose executables can run here.
run_arch() {
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
}

# configure_and_build ARCH [ninja targets...]
configure_and_build() {
  local arch="$1" deps dir
  shift
  deps="$("$ROOT/scripts/setup-deps" "$arch" | tail -n1)"
  dir="$BUILD_ROOT/$arch"
  if [ ! -f "$dir/build.ninja" ] || ! grep -q "^MOUSE_DEPS_PREFIX:PATH=$deps\$" "$dir/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
      -DMOUSE_DEPS_PREFIX="$deps" -DMOUSE_WINEPREFIX="$dir/wineprefix" >/dev/null
  fi
  cmake --build "$dir" ${1:+--target "$@"}
}

# Builds the product (32-bit) and checks it is a PE32 file. With "all", every
# target of the 32-bit tree is built too (the tests compile for the product's
# target even where they cannot run).
build_product() {
  if [ "${1:-}" = all ]; then
    configure_and_build i686
  else
    configure_and_build i686 MouseConfigurator resources
  fi
  local exe="$BUILD_ROOT/i686/bin/MouseConfigurator.exe"
  if ! file "$exe" | grep -q 'PE32 executable.*Intel 80386'; then
    echo "$exe is not a 32-bit Windows executable: $(file -b "$exe")" >&2
    return 1
  fi
}

use_wine_for() {
  local arch="$1"
  export WINEPREFIX="$BUILD_ROOT/$arch/wineprefix"
  if [ "$arch" = x86_64 ]; then
    WINE_LOADER=/usr/lib/wine/wine64
    WINE_SERVER=/usr/lib/wine/wineserver64
  else
    WINE_LOADER=wine
    WINE_SERVER=wineserver
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "[wine] creating prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    "$WINE_LOADER" wineboot --init >/dev/null 2>&1 || true
    "$WINE_SERVER" -w || true
  fi
  # Windows not managed by an X window manager: the test display has none, and
  # with managed windows Wine waits about 2 s for one whenever a shown window
  # is destroyed.
  if ! grep -qx '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
    "$WINE_SERVER" -w || true
  fi
}

# Starts the Wine server and its services with their output detached, so that
# a test runner waiting for its children's output never waits for them.
start_wine_services() {
  "$WINE_SERVER" -p 120 </dev/null >/dev/null 2>&1 || true
  "$WINE_LOADER" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine_services() {
  [ -n "${WINE_SERVER:-}" ] && "$WINE_SERVER" -k >/dev/null 2>&1 || true
}

XVFB_PID=""
# Starts an Xvfb on a number it picks itself (-displayfd), so that scripts run
# side by side never take the same display.
ensure_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local fd_file
  fd_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}

stop_display() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
