# Shared set-up of ./run and ./test: install what is missing, then configure.
# Sourced, not run. Needs: ROOT (the checkout).

HEXQUILL_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev
  libjpeg-dev zlib1g-dev libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb
  xdotool x11-utils xauth libx11-dev clang-format locales)

hexquill_install_packages() {
  local missing=() p
  for p in "${HEXQUILL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Missing packages (${missing[*]}); run as root or install them." >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
    { "${sudo[@]}" apt-get update && "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
}

# hexquill_configure BUILD_DIR BUILD_TYPE [cmake options...]
hexquill_configure() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}
