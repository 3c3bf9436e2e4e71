# Shared by ./play and ./test: installs what the build needs and is missing.
# Sourced, not run.

ambrel_say() { printf 'ambrel: %s\n' "$*" >&2; }
ambrel_fail() { printf 'ambrel: %s\n' "$*" >&2; exit 1; }

ambrel_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ambrel_noto_version="1.2.9"

ambrel_install_packages() {
  if [ ! -r /etc/debian_version ]; then
    ambrel_say "this is not Debian; install the packages in tools/packages.txt by hand if the build fails"
    return 0
  fi
  local wanted missing=()
  wanted=$(grep -v '^#' "$ambrel_root/tools/packages.txt" | grep -v '^$')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
      command -v sudo >/dev/null 2>&1 || ambrel_fail "missing packages (${missing[*]}) and no sudo to install them"
      sudo="sudo"
    fi
    ambrel_say "installing ${#missing[@]} packages: ${missing[*]}"
    $sudo apt-get update -qq || ambrel_fail "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null \
      || ambrel_fail "could not install: ${missing[*]}"
  fi
  local npm_dir="$ambrel_root/build/npm"
  if [ ! -f "$npm_dir/node_modules/@iconify-json/noto/icons.json" ]; then
    ambrel_say "fetching the picture set @iconify-json/noto@$ambrel_noto_version"
    mkdir -p "$npm_dir"
    npm install --silent --no-package-lock --no-save --no-audit --no-fund --prefix "$npm_dir" \
      "@iconify-json/noto@$ambrel_noto_version" >/dev/null || ambrel_fail "npm could not fetch @iconify-json/noto"
  fi
}

ambrel_build() {
  local preset="$1"
  export CCACHE_BASEDIR="$ambrel_root"
  if [ ! -f "$ambrel_root/build/$preset/build.ninja" ]; then
    ambrel_say "configuring $preset"
    cmake --preset "$preset" -S "$ambrel_root" >/dev/null || ambrel_fail "configuring $preset failed"
  fi
  ambrel_say "building $preset"
  cmake --build --preset "$preset" ${AMBREL_JOBS:+-j "$AMBREL_JOBS"} || ambrel_fail "building $preset failed"
}
