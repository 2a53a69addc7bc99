# POWER, little-endian: frames linked by a back chain, a return address kept
# in the caller's frame (frame_record.h).
set(SOMMA_DEBIAN_ARCHITECTURE ppc64el)
