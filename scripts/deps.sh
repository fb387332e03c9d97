# Makes sure the Debian packages the build needs are installed: installs them
# with apt-get when run as root, otherwise names them and stops.
# Usage: . scripts/deps.sh; drill_need_packages pkg...
drill_need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get could not install: ${missing[*]}" >&2
      return 1
    }
  else
    echo "These Debian packages are needed but not installed:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# What building and running the programs needs (libpng and GNU Unifont for the
# settings tool's pictures, which the build renders too).
DRILL_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libncurses-dev nlohmann-json3-dev libfribidi-dev
  libpng-dev unifont)
# What the tests need on top: the test and benchmark libraries, tmux for the
# end-to-end tests and libvterm as a second terminal beside it, the whole
# terminfo database (the colour check runs over every terminal type in it,
# the direct-colour ones among them), clang for the sanitizer and fuzzing
# build, groff for checking the manual pages.
DRILL_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux libvterm-dev ncurses-term clang libclang-rt-dev
  groff-base)
