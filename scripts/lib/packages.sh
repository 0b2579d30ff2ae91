# The Debian 12 packages Kelvra needs to build, test and run.
# Sourced by the other scripts.
KELVRA_PACKAGES=(
  # toolchain; lld links the test build's large programs fast, ccache makes a
  # rebuild of another checkout of the same sources quick
  cmake ninja-build g++ pkg-config lld ccache
  # Qt and the libraries of the platform layer
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-chi-sim libzxing-dev libcanberra-dev
  libxcb1-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-shm0-dev libxcb-randr0-dev
  libxcb-ewmh-dev libxcb-icccm4-dev libxcb-shape0-dev libx11-xcb-dev libxkbcommon-dev
  # keys typed as the keyboard types them, for the overlay's latency benchmark
  libxcb-xtest0-dev
  zlib1g-dev libdeflate-dev libisal-dev libjpeg62-turbo-dev libspng-dev
  # the system's certificate authorities, which the update check trusts
  ca-certificates
  # fonts: Nimbus Sans is the metric twin of the annotation font
  fontconfig fonts-urw-base35 fonts-liberation2
  # the system font: DejaVu Sans has the key-cap symbols ⌃⌥⇧⌘⌫↩⌤
  fonts-dejavu-core
  # text recognition tests: Chinese with Latin words
  fonts-wqy-microhei
  # the Chinese line of the developer options' generated display
  fonts-noto-cjk
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # the text recognition benchmark compares with the tesseract command
  tesseract-ocr
  xvfb openbox trayer xdotool x11-utils x11-xserver-utils xclip
  # xwd: the root grab the overlay's start-up benchmark compares with
  x11-apps
  # a compositing manager, for the tests of translucent windows
  xcompmgr
  # throw-away certificates for the update check's test server
  openssl
  # the login item test checks the autostart entry it writes
  desktop-file-utils
  # scripts/docs-pictures scales the tour's pictures down for the README
  imagemagick
  # the soak counts the X resources kelvra holds
  xrestop
  # scripts/text-recall reads man pages and licences in xterm, in DejaVu Sans
  # Mono and the "fixed" bitmap font
  xterm xfonts-base man-db manpages
)

# Installs whatever of KELVRA_PACKAGES is missing (as root, or through sudo).
kelvra_install_packages() {
  local missing=() pkg
  for pkg in "${KELVRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "kelvra: installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Number formatting is tested under a German locale (decimal comma).
kelvra_install_test_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
  fi
}
