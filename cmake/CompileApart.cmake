# Library files compiled on their own in the unity builds. A file-local name
# (unnamed namespace, `static`, a namespace-scope constant) must not repeat
# another's in the same library: give it a name of its own instead, as
# scripts/check-unity-names.py asks. List a file here (its path from the
# source root) only where a name cannot be changed, for example code that a
# macro or a generator writes.
set(ZORV_COMPILE_APART
)
