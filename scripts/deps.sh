# Installs the Debian packages the build needs, once, when any is missing.
# Sourced by ./check and ./play.
okey_ensure_deps() {
    local packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libgtest-dev libbenchmark-dev)
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
            echo "need root (or sudo) to install: ${missing[*]}" >&2; return 1
        fi
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
