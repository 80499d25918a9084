#!/usr/bin/env bash
# Cross-builds the static libraries from the distribution's source packages.
# Called by setup-deps with PREFIX, JOBS, TOOLCHAIN and SOURCE_PACKAGES set.
set -euo pipefail
: "${PREFIX:?}" "${TOOLCHAIN:?}" "${TRIPLE:?}" "${JOBS:=2}"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

CC=$TRIPLE-gcc-posix
AR=$TRIPLE-ar
WINVER_FLAGS="-D_WIN32_WINNT=0x0601 -DWINVER=0x0601"
CMAKE_COMMON=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF)

for p in $SOURCE_PACKAGES; do
  echo "== fetching source package $p"
  mkdir -p "src-$p"
  (cd "src-$p" && apt-get source -qq "$p" >/dev/null 2>&1 || apt-get source "$p")
done
srcdir() { find "$WORK/src-$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }

echo "== libzmq"
cmake -S "$(srcdir zeromq3)" -B build-zmq "${CMAKE_COMMON[@]}" \
  -DCMAKE_C_FLAGS="$WINVER_FLAGS" -DCMAKE_CXX_FLAGS="$WINVER_FLAGS" -DZMQ_WIN32_WINNT=0x0601 \
  -DZMQ_HAVE_IPC=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DBUILD_TESTS=OFF \
  -DWITH_LIBSODIUM=OFF -DENABLE_CURVE=OFF -DWITH_DOCS=OFF -DENABLE_DRAFTS=OFF \
  -DENABLE_PRECOMPILED=OFF -DWITH_PERF_TOOL=OFF -DENABLE_CPACK=OFF
cmake --build build-zmq -j "$JOBS"
cmake --install build-zmq
# One stable name for the static library whatever the build called it.
zmq_a="$(find "$PREFIX/lib" -maxdepth 1 -name 'libzmq*.a' | head -n1)"
[ "$zmq_a" = "$PREFIX/lib/libzmq.a" ] || cp "$zmq_a" "$PREFIX/lib/libzmq.a"

echo "== minizip (with traditional PKWARE encryption)"
mz="$(srcdir minizip)"
mzsrc="$mz"
[ -f "$mz/unzip.c" ] || mzsrc="$(dirname "$(find "$mz" -name unzip.c | head -n1)")"
mkdir -p build-minizip "$PREFIX/include/minizip"
for f in ioapi.c unzip.c zip.c iowin32.c; do
  # The sources switch password support off for reading; we need it on.
  sed -e '/#[[:space:]]*define[[:space:]]\+NOUNCRYPT/d' "$mzsrc/$f" > "build-minizip/$f"
done
cp "$mzsrc"/*.h build-minizip/
for f in ioapi.c unzip.c zip.c iowin32.c; do
  $CC -O2 -c $WINVER_FLAGS -I build-minizip "build-minizip/$f" -o "build-minizip/${f%.c}.o"
done
$AR rcs "$PREFIX/lib/libminizip.a" build-minizip/*.o
cp build-minizip/ioapi.h build-minizip/unzip.h build-minizip/zip.h build-minizip/iowin32.h \
   build-minizip/crypt.h "$PREFIX/include/minizip/"

echo "== libcurl (HTTP only, Windows TLS)"
cmake -S "$(srcdir curl)" -B build-curl "${CMAKE_COMMON[@]}" \
  -DCMAKE_C_FLAGS="$WINVER_FLAGS" \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DENABLE_MANUAL=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none -DENABLE_UNIX_SOCKETS=OFF
cmake --build build-curl -j "$JOBS"
cmake --install build-curl

echo "== pugixml"
cmake -S "$(srcdir pugixml)" -B build-pugixml "${CMAKE_COMMON[@]}" -DPUGIXML_BUILD_TESTS=OFF
cmake --build build-pugixml -j "$JOBS"
cmake --install build-pugixml

echo "== googletest"
cmake -S /usr/src/googletest -B build-gtest "${CMAKE_COMMON[@]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
cmake --build build-gtest -j "$JOBS"
cmake --install build-gtest

echo "== header-only libraries (private copies, never the host's include folder)"
mkdir -p "$PREFIX/include"
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp /usr/include/zmq.hpp /usr/include/zmq_addon.hpp "$PREFIX/include/"
