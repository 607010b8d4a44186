# Sourced by the project's scripts: lets the compiler cache serve every checkout and build
# folder of the project on this machine, precompiled headers included.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

# The GCC build that the program, the tests and the benchmarks share; arguments go to cmake
# (the tests leave the benchmarks out, bench.sh takes them in).
configure_main_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
