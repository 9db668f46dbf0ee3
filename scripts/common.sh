# Shared by scripts/play and scripts/test: install what is missing, then build what is stale.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${KESTRAVIN_BUILD_DIR:-$ROOT/build}
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libglew-dev libglu1-mesa-dev libopenal-dev
          libalut-dev libbullet-dev libgtest-dev xvfb xauth libgl1-mesa-dri xdotool
          libfreetype-dev fonts-dejavu-core)
PACKAGES+=(redis-server libhiredis-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}

build_game() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}
