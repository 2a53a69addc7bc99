# i686: the frame register (ebp) points at the pair {caller's frame, return
# address}, the default. Blank skipping a word at a time: the compiler's
# 16-byte vectors became scalar code with stack spills here.
set(SOMMA_DEBIAN_ARCHITECTURE i386)
