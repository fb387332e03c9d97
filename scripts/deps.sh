# Makes sure the Debian packages the build needs are installed: installs them
# with apt-get when run as root, otherwise names them and stops; then that
# the programs the scripts run are on PATH, naming the package of a missing
# one.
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

# The programs the scripts run, each with the package that provides it.
DRILL_PROGRAMS=(c++:g++ cmake:cmake ninja:ninja-build pkg-config:pkg-config)
DRILL_TEST_PROGRAMS=(clang++:clang tmux:tmux groff:groff-base clang-format:clang-format clang-tidy:clang-tidy)

# drill_need_programs prog:package...: stops, naming the package, where a
# program is not on PATH (installed elsewhere, or PATH cut short).
drill_need_programs() {
  local entry missing=0
  for entry in "$@"; do
    if ! command -v "${entry%%:*}" >/dev/null 2>&1; then
      echo "The program ${entry%%:*} is needed but not on PATH (PATH=$PATH)." >&2
      echo "  It comes with the Debian package ${entry#*:}: install it, or add the folder that holds it to PATH." >&2
      missing=1
    fi
  done
  return $missing
}

# What building and running the programs needs (libpng and GNU Unifont for the
# settings tool's pictures, which the build renders too).
DRILL_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libncurses-dev nlohmann-json3-dev libfribidi-dev
  libpng-dev unifont)
# What the tests need on top: the test and benchmark libraries, tmux for the
# end-to-end tests and libvterm as a second terminal beside it, the whole
# terminfo database (the colour check runs over every terminal type in it,
# the direct-colour ones among them), clang for the sanitizer and fuzzing
# build, groff for checking the manual pages, clang-format and clang-tidy for
# the committed format and lint settings, dpkg-dev for checking the Debian
# package.
DRILL_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux libvterm-dev ncurses-term clang libclang-rt-dev
  groff-base clang-format clang-tidy dpkg-dev)
