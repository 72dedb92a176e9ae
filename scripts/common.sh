# Shared by the scripts: the Debian packages the project needs and the CMake build.
# Source it; it sets ROOT to the repository root.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Build tools, Qt 6 Widgets with SVG icons and German translations, SQLite, ICU, GMP, Graphviz
# (the chain picture's layout), Google Benchmark, a sans serif font for machines without
# Tahoma, and Xvfb for running the windows without a desktop (screenshots, start-up benchmarks).
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n libsqlite3-dev libicu-dev
          libgmp-dev libgraphviz-dev libbenchmark-dev fonts-dejavu-core xvfb xauth)

install_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build <preset> [extra cmake arguments...] [-- targets...]
# Configures and builds with the configure and build presets of that name (CMakePresets.json);
# without targets the build preset's own, or everything where it names none.
build() {
    local preset=$1 targets=()
    shift
    local i
    for ((i = 1; i <= $#; ++i)); do
        if [ "${!i}" = "--" ]; then
            targets=("${@:i+1}")
            set -- "${@:1:i-1}"
            break
        fi
    done
    # Rebuilds of other checkouts of the same sources come from the cache where one is installed.
    if command -v ccache >/dev/null; then
        export CCACHE_BASEDIR="$ROOT"
        set -- -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
    fi
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null)
    if [ ${#targets[@]} -gt 0 ]; then
        set -- --target "${targets[@]}"
    else
        set --
    fi
    (cd "$ROOT" && cmake --build --preset "$preset" -j "$(nproc)" "$@")
}
