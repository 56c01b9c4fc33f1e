# Sourced by the scripts beside it: goes to the root of the project and installs what they need.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

library_packages=(g++ cmake ninja-build libjpeg-dev libpng-dev zlib1g-dev)
test_packages=(libgtest-dev libgmock-dev libtiff-dev)
fuzz_packages=(clang-19 libclang-rt-19-dev llvm-19)
benchmark_packages=(libbenchmark-dev libleptonica-dev libtiff-dev pkg-config time)

# Installs those of the given Debian packages that are missing. Elsewhere it can only name them.
need_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "This is not Debian. If the build fails, install what corresponds to: $*" >&2
        return
    fi

    local package missing=() as_root=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}
