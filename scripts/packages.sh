# The Debian packages the build and the tests need; sourced by test.sh and run.sh.
VX_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasio-dev libssl-dev libfmt-dev nlohmann-json3-dev ca-certificates
  # the engine's pictures and text: pkg-config finds them; libpng reads and writes
  # PNG, librsvg rasterises SVG, Cairo paints frames, FreeType and fontconfig
  # give the default font, which is DejaVu Sans
  pkg-config libpng-dev libcairo2-dev librsvg2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # ICU: Unicode upper-casing and case-insensitive matching of player names
  libicu-dev
)

vx_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
