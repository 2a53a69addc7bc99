# aarch64: the frame register (x29) points at the pair {caller's frame,
# return address}, the default.
set(SOMMA_DEBIAN_ARCHITECTURE arm64)
